/*
 * Takes over pasting in the table's value fields, so that text holding several cells spreads over
 * rows while a single value is left to the field. One event filter serves the fields of each row
 * handed to watch; key, menu, drop and middle button all end in paste_cells once is_cell_paste
 * accepts the text. There the field's place in the table gives the starting row and column, and
 * either an error box or the report of the fill follows.
 */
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

// The table is also the QObject parent, which ties this object's lifetime to the table it refers
// to.
TablePaste::TablePaste(DestinationTable &table)
    : QObject(&table)
    , m_table(table)
{ }

void TablePaste::watch(const DestinationRow &row)
{
    for (QLineEdit *field : value_fields(row))
        field->installEventFilter(this);
}

// True keeps the event from the field, so the line edit does not paste a second time after a paste
// handled here.
bool TablePaste::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        paste_clipboard(field);
        return true;
    case QEvent::ContextMenu:
        show_menu(field, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::Drop:
        return drop_cells(field, static_cast<QDropEvent *>(event));
    case QEvent::MouseButtonRelease:
        return paste_selection_cells(field, static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

// Cells dragged from a spreadsheet fill rows like pasted ones; a single value drops as usual.
bool TablePaste::drop_cells(QLineEdit *field, QDropEvent *drop)
{
    const QString text = drop->mimeData()->text();
    if (!is_cell_paste(text))
        return false;
    paste_cells(field, text);
    drop->acceptProposedAction();
    return true;
}

// The middle button pastes the selection where the system has one (X11).
bool TablePaste::paste_selection_cells(QLineEdit *field, QMouseEvent *release)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // QLineEdit inserts the selection when the middle button is released, so the release is the
    // event to take over.
    if (release->button() != Qt::MiddleButton || !clipboard->supportsSelection())
        return false;
    const QString text = clipboard->text(QClipboard::Selection);
    if (!is_cell_paste(text))
        return false;
    paste_cells(field, text);
    return true;
}

// The field's own menu, with its paste going through the table.
void TablePaste::show_menu(QLineEdit *field, const QPoint &global_pos)
{
    // popup returns at once and nothing here keeps the pointer, so the menu has to delete itself
    // on closing.
    QMenu *menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        // Qt has connected the paste by name in some versions and by member pointer in others.
        if (QObject::disconnect(action, SIGNAL(triggered()), field, SLOT(paste()))
            || QObject::disconnect(action, &QAction::triggered, field, &QLineEdit::paste)) {
            // Reached only when the action's own paste connection was really removed: the text is
            // not pasted twice, and the action is recognised without relying on its translated
            // label.
            action->setObjectName(QStringLiteral("edit-paste"));
            connect(action, &QAction::triggered, field, [this, field] { paste_clipboard(field); });
        }
    }
    menu->popup(global_pos);
}

void TablePaste::paste_clipboard(QLineEdit *field)
{
    const QString text = QGuiApplication::clipboard()->text();
    if (is_cell_paste(text))
        paste_cells(field, text);
    else
        field->paste();
}

void TablePaste::paste_cells(QLineEdit *field, const QString &text)
{
    // The field's position is looked up at paste time, so it stays right even if rows have shifted
    // since watch was called.
    const auto &rows = m_table.rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto fields = value_fields(rows[row]);
        for (std::size_t column = 0; column < fields.size(); ++column) {
            if (fields[column] != field)
                continue;
            const PastedRows pasted = read_pasted_rows(text, int(column));
            // A problem stops the whole paste: fill_rows is not called, so no row is half written.
            if (!pasted.problem.isEmpty())
                show_error_box(field->window(), pasted.problem);
            else
                m_table.report_fill(
                    QStringLiteral("붙여넣기"), pasted.rows.size(), fill_rows(m_table, row, int(column), pasted.rows));
            // Leave both loops at once, since the fill may have added rows to the list being
            // walked.
            return;
        }
    }
}

} // namespace tavelin
