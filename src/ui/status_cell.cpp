#include "ui/status_cell.h"

#include <QApplication>
#include <QEvent>

namespace tavelin {

namespace {

struct Colours
{
    const char *background;
    const char *text;
};

// Each pair keeps its text well above 4.5:1 contrast on its own background.
std::optional<Colours> colours_of(ItemStatus status, bool dark)
{
    switch (status) {
    case ItemStatus::Registered:
        return dark ? Colours { "#1d4d24", "#c9f2cf" } : Colours { "#d4f0d9", "#145224" };
    case ItemStatus::NeedsCheck:
        return dark ? Colours { "#5a4300", "#ffe08a" } : Colours { "#fff0c2", "#6b4500" };
    case ItemStatus::Failed:
        return dark ? Colours { "#5e1b1b", "#ffd0d0" } : Colours { "#f9d6d5", "#8c1216" };
    case ItemStatus::NotTried:
    case ItemStatus::InProgress:
        break;
    }
    return std::nullopt;
}

bool palette_is_dark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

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
    if (event->type() == QEvent::PaletteChange)
        apply_colours();
}

void StatusCell::apply_colours()
{
    // The row's palette, not the cell's own, which its style sheet tints.
    const QPalette &around = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    const std::optional<Colours> colours = m_status ? colours_of(*m_status, palette_is_dark(around)) : std::nullopt;
    if (font().bold() != (m_status == ItemStatus::InProgress)) {
        QFont bold = font();
        bold.setBold(m_status == ItemStatus::InProgress);
        setFont(bold);
    }
    const QString sheet = colours
        ? QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 3px; padding: 0 3px; }")
              .arg(QLatin1String(colours->background), QLatin1String(colours->text))
        : QString();
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

} // namespace tavelin
