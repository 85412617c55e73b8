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
    case ItemStatus::NotTried:
    case ItemStatus::InProgress:
        break;
    }
    return std::nullopt;
}

StatusCell::StatusCell(QWidget *parent)
    : QLabel(parent)
{ }

void StatusCell::show_status(ItemStatus status)
{
    m_status = status;
    setText(item_status_text(status));
    apply_colours();
}

void StatusCell::clear_status()
{
    m_status.reset();
    clear();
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
    const QString sheet = colours
        ? QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 3px; padding: 0 3px; }")
              .arg(colours->background.name(), colours->text.name())
        : QString();
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

} // namespace tavelin
