#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "console/item_collection.h"

namespace tavelin {

// The destination rows of an items file: UTF-8 (a byte-order mark allowed), the header
// name,host,port,user,pw,pw_confirm, then one record of six fields per row, quoted as usual for CSV
// (fields in double quotes may hold commas and doubled quotes). Empty lines are skipped. A field that
// holds a line break, a tab or another control character is refused: no console field takes one.
struct CsvItems
{
    std::vector<RowValues> rows;
    std::vector<qsizetype> lines; // the line on which each row starts, 1-based
    QString problem; // set when the file is malformed; names the line
};

// The header's column names, in the destination table's column order.
inline const QStringList csv_item_columns = { QStringLiteral("name"), QStringLiteral("host"), QStringLiteral("port"),
    QStringLiteral("user"), QStringLiteral("pw"), QStringLiteral("pw_confirm") };

CsvItems read_csv_items(const QByteArray &bytes);

} // namespace tavelin
