#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "items/csv_rows.h"
#include "items/items_problem.h"

namespace tavelin {

enum class ItemsEncoding { Utf8, Cp949 };

// The destination rows of an items file: UTF-8 (a byte-order mark allowed), or, when the file is not
// UTF-8 but is all characters of code page 949, that (what Korean Excel saves as plain CSV). The
// header names the six columns in the destination table's order, in English
// (name,host,port,user,pw,pw_confirm) or as the table does; then one record of six fields per row,
// quoted as usual for CSV (fields in double quotes may hold commas and doubled quotes). Empty lines,
// and lines of nothing but commas as spreadsheets write for empty rows, are skipped. A field that
// holds a line break, a tab or another control character is refused: no console field takes one.
struct ItemsCsv
{
    CsvRows rows;
    ItemsEncoding encoding = ItemsEncoding::Utf8;
    ItemsProblem problem; // set when the file is malformed; names the line
};

// The header's column names, in the destination table's column order.
inline const QStringList items_csv_columns = { QStringLiteral("name"), QStringLiteral("host"), QStringLiteral("port"),
    QStringLiteral("user"), QStringLiteral("pw"), QStringLiteral("pw_confirm") };
// The same columns as the destination table's header names them.
inline const QStringList items_table_columns = { QStringLiteral("이름"), QStringLiteral("FTP 서버 IP"),
    QStringLiteral("포트"), QStringLiteral("계정"), QStringLiteral("암호"), QStringLiteral("암호확인") };

// The log line of a file read as code page 949.
inline const QString items_cp949_notice = QStringLiteral("CSV 인코딩: CP949(EUC-KR)로 읽음");

ItemsCsv read_items_csv(const QByteArray &bytes);

} // namespace tavelin
