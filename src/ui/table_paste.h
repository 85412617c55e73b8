#pragma once

#include <QObject>

class QLineEdit;

namespace tavelin {

class DestinationTable;
struct DestinationRow;

// Pasting cells copied from a spreadsheet into any value entry of the table (Ctrl+V or the entry's
// menu) fills rows from that entry on; a single value without tab or line break pastes as usual.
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
    void paste_cells(QLineEdit *entry, const QString &text);

    DestinationTable &m_table;
};

} // namespace tavelin
