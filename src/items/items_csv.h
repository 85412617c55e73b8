#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "items/csv_rows.h"

namespace tavelin {

// The destination rows of an items file: UTF-8 (a byte-order mark allowed), the header
// name,host,port,user,pw,pw_confirm, then one record of six fields per row, quoted as usual for CSV
// (fields in double quotes may hold commas and doubled quotes). Empty lines, and lines of nothing but
// commas as spreadsheets write for empty rows, are skipped. A field that holds a line break, a tab or
// another control character is refused: no console field takes one.
struct ItemsCsv
{
    CsvRows rows;
    QString problem; // set when the file is malformed; names the line
};

// The header's column names, in the destination table's column order.
inline const QStringList items_csv_columns = { QStringLiteral("name"), QStringLiteral("host"), QStringLiteral("port"),
    QStringLiteral("user"), QStringLiteral("pw"), QStringLiteral("pw_confirm") };

ItemsCsv read_items_csv(const QByteArray &bytes);

} // namespace tavelin
