#pragma once

#include <optional>
#include <vector>

#include <QObject>

#include "console/item_status.h"
#include "items/item_collection.h"
#include "ui/destination_row.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tavelin {

class CsvImport;
class TablePaste;

// The editable table of FTP destinations: a bar with the add and remove buttons, and below it a
// scrolling area of fixed height holding the header row and one row per destination.
class DestinationTable final : public QObject
{
    Q_OBJECT

public:
    // Builds the bar and the area as children of `window`; the window lays them out.
    explicit DestinationTable(QWidget *window);

    QFrame *table_bar() const { return m_table_bar; }
    QFrame *table_area() const { return m_table_area; }
    QScrollArea *canvas() const { return m_canvas; }
    QWidget *inner() const { return m_inner; }
    // The header row, fixed above the scrolling rows.
    QFrame *header() const { return m_header; }
    QLabel *row_count_label() const { return m_row_count; }
    QPushButton *csv_button() const { return m_csv_button; }
    QPushButton *add_button() const { return m_add_button; }
    QPushButton *remove_button() const { return m_remove_button; }
    // "등록된 행 삭제": the window connects it, since it also logs how many rows went.
    QPushButton *remove_registered_button() const { return m_remove_registered_button; }
    const std::vector<DestinationRow> &rows() const { return m_rows; }

    void add_row();
    // Appends `count` rows as add_row does, in time linear in the table's size.
    void add_rows(std::size_t count);
    // Also updates the row count in the bar ("행 {n}개").
    void renumber_rows();
    // During a run the fields, check boxes and the bar's buttons take no input and look it.
    void set_editable(bool editable);
    // A paste or a CSV load says what it did: "{what}: {n}행 채움(새 행 {k}개)".
    void report_fill(const QString &what, std::size_t filled, std::size_t added);
    // A line for the window's log (noted).
    void note(const QString &line);
    // Removes the checked rows but never the last one left.
    void remove_selected_rows();

    std::vector<RowValues> row_values() const;

    // The printer the statuses are shown for, and that a run's statuses are kept for.
    void set_printer(const QString &printer);
    const QString &printer() const { return m_printer; }
    // A run starts: the last run's statuses go, the registrations stay.
    void clear_statuses();
    // What the run on the printer now chosen made of the row; a registration keeps the row's values.
    void show_status(std::size_t row, ItemStatus status);
    // Registered on the printer now chosen with the values the row holds now.
    bool registered_here(std::size_t row) const;
    std::size_t registered_row_count() const;
    void scroll_to_row(std::size_t row);
    // Removes every row registered here ("등록됨") and returns how many; an emptied table gets a fresh row.
    std::size_t remove_registered_rows();
    // Gives the field the keyboard focus and scrolls it into view.
    void bring_to_field(std::size_t row, RowField field);

    // The site's FTP server, pre-filled in every new row.
    static const QString default_ftp_host;
    // What a new row holds.
    static RowValues initial_row_values();

Q_SIGNALS:
    // A line for the window's log: what a paste or a loaded file filled, how a file was read.
    void noted(const QString &line);

private:
    void build_bar(QWidget *window);
    void build_area(QWidget *window);
    void build_header();
    void append_row();
    void refresh_status(const DestinationRow &row) const;

    QFrame *m_table_bar = nullptr;
    QFrame *m_table_area = nullptr;
    QScrollArea *m_canvas = nullptr;
    QWidget *m_inner = nullptr;
    QWidget *m_header_view = nullptr;
    QFrame *m_header = nullptr;
    QLabel *m_row_count = nullptr;
    QVBoxLayout *m_inner_layout = nullptr;
    QPushButton *m_csv_button = nullptr;
    QPushButton *m_add_button = nullptr;
    QPushButton *m_remove_button = nullptr;
    QPushButton *m_remove_registered_button = nullptr;
    TablePaste *m_paste = nullptr;
    CsvImport *m_csv_import = nullptr;
    std::vector<DestinationRow> m_rows;
    QString m_printer;
};

} // namespace tavelin
