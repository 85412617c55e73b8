#pragma once

#include <vector>

#include <QByteArray>

#include "cli/printer_runs.h"
#include "items/items_csv.h"

namespace tavelin {

// The report's header: fixed ASCII names, whatever the language of the rest.
inline const QByteArray report_header = "printer,csv_line,name,host,port,user,status,message";

// The report of the runs as CSV: UTF-8 with a byte-order mark (so that a spreadsheet reads the
// Korean right), CRLF line ends, fields quoted as the items file's reader reads them. A
// registration gives one line per printer and collected row, with the row's values as the file
// held them and the printer's failure message on the row its run ended at; a printer never
// started has every row "미시도" with "시작하지 않음", and a row an earlier report had registered on
// the printer is "건너뜀(이미 등록됨)". A check gives one line per printer. No password is written.
QByteArray report_csv(const std::vector<PrinterRun> &runs, PrinterTask task, const ItemsCsv &items_csv);

} // namespace tavelin
