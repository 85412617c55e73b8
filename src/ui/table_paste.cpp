#include "ui/table_paste.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "console/pasted_rows.h"
#include "ui/destination_table.h"
#include "ui/error_box.h"
#include "ui/row_entries.h"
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
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        paste_clipboard(entry);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        show_menu(entry, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return false;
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
                fill_rows(m_table, row, int(column), pasted.rows);
            return;
        }
    }
}

} // namespace tavelin
