#pragma once

#include <vector>

#include <QSet>
#include <QString>

#include "console/run_preparation.h"
#include "items/item_collection.h"

namespace tavelin {

// What an earlier report (--report) says was registered: the destinations of its "등록됨" lines (and
// of its "건너뜀(이미 등록됨)" lines, registered before that), each with its printer. A destination is its name, FTP
// server, port and account as a run reads them (trimmed, the port as its number), a printer its address in any spelling
// of the same printer.
class RegisteredRows final
{
public:
    void add(const QString &printer, const RowValues &row);
    // The rows of `run`'s items that the earlier report lists as registered on `printer`, in order.
    std::vector<std::size_t> rows_on(const QString &printer, const PreparedRun &run) const;
    bool empty() const { return m_keys.isEmpty(); }

private:
    QSet<QString> m_keys;
};

struct EarlierReport
{
    RegisteredRows registered;
    QString problem; // when the file is no report of ours or cannot be read; names it
};

// Reads the report at `path` with the items file's rules (a regular file up to 10 MB, UTF-8 with or
// without a byte-order mark) and its header, as report_csv writes them.
EarlierReport read_earlier_report(const QString &path);

} // namespace tavelin
