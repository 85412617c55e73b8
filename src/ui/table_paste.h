#pragma once

#include <QObject>

class QDropEvent;
class QLineEdit;
class QMouseEvent;

namespace tavelin {

class DestinationTable;
struct DestinationRow;

// Pasting cells copied from a spreadsheet into any value field of the table (Ctrl+V, the field's
// menu, a drop or the X11 selection) fills rows from that field on; a single value without tab or
// line break pastes as usual. No line break or other control character reaches a field this way.
class TablePaste final : public QObject
{
    Q_OBJECT

public:
    explicit TablePaste(DestinationTable &table);

    void watch(const DestinationRow &row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show_menu(QLineEdit *field, const QPoint &global_pos);
    void paste_clipboard(QLineEdit *field);
    bool drop_cells(QLineEdit *field, QDropEvent *drop);
    bool paste_selection_cells(QLineEdit *field, QMouseEvent *release);
    void paste_cells(QLineEdit *field, const QString &text);

    DestinationTable &m_table;
};

} // namespace tavelin
