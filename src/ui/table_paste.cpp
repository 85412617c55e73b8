#include "ui/table_paste.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "items/pasted_rows.h"
#include "ui/destination_table.h"
#include "ui/message_box.h"
#include "ui/row_fields.h"
#include "ui/table_fill.h"

namespace tavelin {

TablePaste::TablePaste(DestinationTable &table)
    : QObject(&table)
    , m_table(table)
{ }

void TablePaste::watch(const DestinationRow &row)
{
    for (QLineEdit *entry : value_entries(row))
        entry->installEventFilter(this);
}

bool TablePaste::eventFilter(QObject *watched, QEvent *event)
{
    auto *entry = qobject_cast<QLineEdit *>(watched);
    if (!entry)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        paste_clipboard(entry);
        return true;
    case QEvent::ContextMenu:
        show_menu(entry, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::Drop:
        return drop_cells(entry, static_cast<QDropEvent *>(event));
    case QEvent::MouseButtonRelease:
        return paste_selection_cells(entry, static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

// Cells dragged from a spreadsheet fill rows like pasted ones; a single value drops as usual.
bool TablePaste::drop_cells(QLineEdit *entry, QDropEvent *drop)
{
    const QString text = drop->mimeData()->text();
    if (!is_cell_paste(text))
        return false;
    paste_cells(entry, text);
    drop->acceptProposedAction();
    return true;
}

// The middle button pastes the selection where the system has one (X11).
bool TablePaste::paste_selection_cells(QLineEdit *entry, QMouseEvent *release)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (release->button() != Qt::MiddleButton || !clipboard->supportsSelection())
        return false;
    const QString text = clipboard->text(QClipboard::Selection);
    if (!is_cell_paste(text))
        return false;
    paste_cells(entry, text);
    return true;
}

// The entry's own menu, with its paste going through the table.
void TablePaste::show_menu(QLineEdit *entry, const QPoint &global_pos)
{
    QMenu *menu = entry->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        // Qt has connected the paste by name in some versions and by member pointer in others.
        if (QObject::disconnect(action, SIGNAL(triggered()), entry, SLOT(paste()))
            || QObject::disconnect(action, &QAction::triggered, entry, &QLineEdit::paste)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            connect(action, &QAction::triggered, entry, [this, entry] { paste_clipboard(entry); });
        }
    }
    menu->popup(global_pos);
}

void TablePaste::paste_clipboard(QLineEdit *entry)
{
    const QString text = QGuiApplication::clipboard()->text();
    if (is_cell_paste(text))
        paste_cells(entry, text);
    else
        entry->paste();
}

void TablePaste::paste_cells(QLineEdit *entry, const QString &text)
{
    const auto &rows = m_table.rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto entries = value_entries(rows[row]);
        for (std::size_t column = 0; column < entries.size(); ++column) {
            if (entries[column] != entry)
                continue;
            const PastedRows pasted = read_pasted_rows(text, int(column));
            if (!pasted.problem.isEmpty())
                show_error_box(entry->window(), pasted.problem);
            else
                m_table.report_fill(
                    QStringLiteral("붙여넣기"), pasted.rows.size(), fill_rows(m_table, row, int(column), pasted.rows));
            return;
        }
    }
}

} // namespace tavelin
