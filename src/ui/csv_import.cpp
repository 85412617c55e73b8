/*
 * Loads the rows of a CSV file into the destination table, from a path picked in a dialog or
 * passed in directly. The file is read, parsed and turned into cells in column order, and the
 * cells are then filled in and the result reported. A problem in reading or parsing, or too many
 * rows, shows an error box and returns before any row is filled.
 */
#include "ui/csv_import.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLocale>

#include "items/items_csv.h"
#include "items/items_file.h"
#include "ui/destination_table.h"
#include "ui/message_box.h"
#include "ui/table_fill.h"

namespace tavelin {

namespace {

// The table holds nothing yet but the row it starts with, as it was created.
bool holds_only_a_fresh_row(const DestinationTable &table)
{
    // A second row, or one changed value in the only row, makes this false, so the import won't
    // overwrite what was entered.
    const std::vector<RowValues> rows = table.row_values();
    return rows.size() == 1 && rows.front() == DestinationTable::initial_row_values();
}

std::vector<QStringList> as_cells(const CsvRows &rows)
{
    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowValues row = rows[i];
        // The order has to be that of the table's value columns, since the cells are laid out by
        // position from column 0.
        cells.push_back({ row.name, row.host, row.port, row.user, row.pw, row.pw_confirm });
    }
    return cells;
}

} // namespace

// The table is also the QObject parent, which ties this object's life to the table it refers to.
CsvImport::CsvImport(DestinationTable &table)
    : QObject(&table)
    , m_table(table)
{ }

void CsvImport::choose_and_load()
{
    QFileDialog dialog(m_table.table_bar()->window(), QStringLiteral("CSV 불러오기"), m_folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ QStringLiteral("CSV 파일 (*.csv)"), QStringLiteral("모든 파일 (*)") });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // Kept before loading, so the next dialog opens in this folder even if the file is refused.
    m_folder = QFileInfo(path).absolutePath();
    load(path);
}

void CsvImport::load(const QString &path)
{
    QWidget *window = m_table.table_bar()->window();
    const QString shown_path = QDir::toNativeSeparators(path);
    // The command line's rules: a FIFO or a device would block the window or fill its memory.
    const ItemsFile file = read_items_file(shown_path);
    if (!file.problem.isEmpty()) {
        show_error_box(window, file.problem.text(shown_path));
        return;
    }
    const ItemsCsv items_csv = read_items_csv(file.bytes);
    if (!items_csv.problem.isEmpty()) {
        show_error_box(window, items_csv.problem.text(shown_path));
        return;
    }
    // Noted before the row checks, so it appears even when no row is loaded.
    if (items_csv.encoding == ItemsEncoding::Cp949)
        m_table.note(items_cp949_notice);
    if (items_csv.rows.empty())
        return;
    if (items_csv.rows.size() > csv_import_row_limit) {
        show_error_box(window,
            QStringLiteral("%1: 행이 너무 많습니다 (%2행). CSV 불러오기는 한 번에 %3행까지 읽습니다. 더 많은 행은 "
                           "tavelin-cli --items로 등록하세요.")
                .arg(shown_path, QString::number(items_csv.rows.size()),
                    QLocale(QLocale::English).toString(qulonglong(csv_import_row_limit))));
        return;
    }
    // A fresh row is overwritten from index 0; otherwise filling starts just past the end, at
    // index 3 for a table of three rows.
    const std::size_t first_row = holds_only_a_fresh_row(m_table) ? 0 : m_table.rows().size();
    m_table.report_fill(QStringLiteral("CSV 불러오기"), items_csv.rows.size(),
        fill_rows(m_table, first_row, 0, as_cells(items_csv.rows)));
}

} // namespace tavelin
