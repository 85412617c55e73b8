#include "ui/status_cell.h"

#include <QApplication>
#include <QEvent>

namespace tavelin {

namespace {

bool palette_is_dark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

// Each pair keeps its text well above 4.5:1 contrast on its own background.
std::optional<StatusColours> status_colours(ItemStatus status, bool dark_palette)
{
    const auto pair = [](const char *background, const char *text) {
        return StatusColours { QColor(QLatin1String(background)), QColor(QLatin1String(text)) };
    };
    switch (status) {
    case ItemStatus::Registered:
        return dark_palette ? pair("#1d4d24", "#c9f2cf") : pair("#d4f0d9", "#145224");
    case ItemStatus::NeedsCheck:
        return dark_palette ? pair("#5a4300", "#ffe08a") : pair("#fff0c2", "#6b4500");
    case ItemStatus::Failed:
        return dark_palette ? pair("#5e1b1b", "#ffd0d0") : pair("#f9d6d5", "#8c1216");
    case ItemStatus::InProgress:
        return dark_palette ? pair("#17395e", "#cfe4ff") : pair("#d6e8fb", "#0b3d73");
    case ItemStatus::NotTried:
        break;
    }
    return std::nullopt;
}

QString StatusCell::longest_text()
{
    return QStringLiteral("다른 프린터에 등록됨");
}

StatusCell::StatusCell(QWidget *parent)
    : QLabel(parent)
{ }

void StatusCell::show_status(ItemStatus status)
{
    show({ status, std::nullopt, {} });
}

void StatusCell::clear_status()
{
    show({});
}

void StatusCell::show(const RowDisplay &display)
{
    m_status = display.status;
    m_mark = display.mark;
    if (m_status)
        setText(item_status_text(*m_status));
    else if (m_mark == RowMark::Changed)
        setText(QStringLiteral("변경됨"));
    else if (m_mark == RowMark::OtherPrinter)
        setText(longest_text());
    else
        clear();
    setToolTip(display.tooltip);
    apply_colours();
}

void StatusCell::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Its own style sheet keeps the row's palette changes from reaching it; the application's come.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        apply_colours();
}

void StatusCell::apply_colours()
{
    // The application's palette, which follows the system's theme; the cell's own is tinted by its sheet.
    const QPalette around = QApplication::palette();
    const std::optional<StatusColours> colours
        = m_status ? status_colours(*m_status, palette_is_dark(around)) : std::nullopt;
    if (font().bold() != (m_status == ItemStatus::InProgress)) {
        QFont bold = font();
        bold.setBold(m_status == ItemStatus::InProgress);
        setFont(bold);
    }
    // The border in the text's colour stands out from any window; the row in the wizard gets a bar.
    QString sheet;
    const int bar = m_status == ItemStatus::InProgress ? 4 : 1;
    if (colours)
        sheet = QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %2; border-left-width: "
                               "%3px; border-radius: 3px; padding: 0 3px; }")
                    .arg(colours->background.name(), colours->text.name(), QString::number(bar));
    else if (m_status || m_mark)
        sheet = QStringLiteral("QLabel { border: 1px solid %1; border-radius: 3px; padding: 0 3px; }")
                    .arg(around.color(QPalette::WindowText).name());
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

} // namespace tavelin
