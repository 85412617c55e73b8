#pragma once

#include <cstddef>

#include <QObject>
#include <QString>

namespace tavelin {

class DestinationTable;

// A table of more rows takes minutes and gigabytes to build; tavelin-cli takes files of any count.
inline constexpr std::size_t csv_import_row_limit = 5000;

// The "CSV 불러오기…" button's work: the operator picks an items file (the format tavelin-cli reads)
// and its rows are appended to the table, the untouched start-up row replaced. A file that cannot be
// read, or holds more than csv_import_row_limit rows, changes nothing and is reported in an error box
// naming the file (and the line); a file read as code page 949 says so in the log.
class CsvImport final : public QObject
{
    Q_OBJECT

public:
    explicit CsvImport(DestinationTable &table);

    void choose_and_load();
    void load(const QString &path);

private:
    DestinationTable &m_table;
    QString m_folder; // where the last file was picked, for the next pick in this session
};

} // namespace tavelin
