#pragma once

#include <QObject>

class QDropEvent;
class QLineEdit;
class QMouseEvent;

namespace tavelin {

class DestinationTable;
struct DestinationRow;

// Pasting cells copied from a spreadsheet into any value entry of the table (Ctrl+V, the entry's
// menu, a drop or the X11 selection) fills rows from that entry on; a single value without tab or
// line break pastes as usual. No line break or other control character reaches an entry this way.
class TablePaste final : public QObject
{
    Q_OBJECT

public:
    explicit TablePaste(DestinationTable &table);

    void watch(const DestinationRow &row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show_menu(QLineEdit *entry, const QPoint &global_pos);
    void paste_clipboard(QLineEdit *entry);
    bool drop_cells(QLineEdit *entry, QDropEvent *drop);
    bool paste_selection_cells(QLineEdit *entry, QMouseEvent *release);
    void paste_cells(QLineEdit *entry, const QString &text);

    DestinationTable &m_table;
};

} // namespace tavelin
