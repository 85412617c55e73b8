/*
 * Turns an earlier report back into a set of destinations, so that a run can leave out what is
 * registered on a printer already. read_earlier_report parses the file and feeds its registered
 * lines to add; rows_on later looks up a prepared run's items in the same set. Both sides build
 * their strings through key_of, which is what makes a report line and an item comparable. A file
 * that breaks a rule gives a problem text and an empty set, never part of the rows.
 */
#include "cli/registered_rows.h"

#include <optional>

#include "cli/cli_texts.h"
#include "cli/printer_address.h"
#include "cli/report_csv.h"
#include "console/run_command_texts.h"
#include "items/csv_record_reader.h"
#include "items/items_file.h"
#include "items/port_text.h"

namespace tavelin {

namespace {

// Must equal the number of names in report_header, and Column must keep their order.
constexpr std::size_t report_columns = 8;
enum Column { Printer, CsvLine, Name, Host, Port, User, Status, Message };

// Empty for a printer that is no address.
QString key_of(const QString &printer, const RegistrationItem &item)
{
    const std::optional<QString> printer_key = printer_address_key(printer.trimmed());
    if (!printer_key)
        return {};
    const std::optional<QString> port = port_field_text(item.port);
    // The zero character keeps neighbours apart: joined bare, name "ab" with host "c" would give
    // the same key as "a" with "bc".
    return QStringList { *printer_key, item.name, item.host, port.value_or(port_display_text(item.port)), item.user }
        .join(QChar(0));
}

EarlierReport problem(const QString &path, const ItemsProblem &what)
{
    return { {}, QStringLiteral("--skip-registered: ") + what.text(path) };
}

// For a text that belongs to no record, hence 0 where a record's line would go.
EarlierReport problem(const QString &path, const QString &what)
{
    return problem(path, ItemsProblem { 0, what });
}

} // namespace

void RegisteredRows::add(const QString &printer, const RowValues &row)
{
    // Read as a run reads its rows; a row that is no destination names none.
    const std::vector<RegistrationItem> items = collect_items({ row });
    if (items.empty())
        return;
    if (const QString key = key_of(printer, items.front()); !key.isEmpty())
        m_keys.insert(key);
}

std::vector<std::size_t> RegisteredRows::rows_on(const QString &printer, const PreparedRun &run) const
{
    std::vector<std::size_t> rows;
    if (m_keys.isEmpty())
        return rows;
    for (std::size_t i = 0; i < run.request.items.size(); ++i) {
        // rows[i] is the items file's row of request.items[i], so the two vectors must stay
        // parallel; the result holds file rows, not positions in the request.
        if (const QString key = key_of(printer, run.request.items[i]); !key.isEmpty() && m_keys.contains(key))
            rows.push_back(run.rows[i]);
    }
    return rows;
}

EarlierReport read_earlier_report(const QString &path)
{
    const ItemsFile file = read_items_file(path);
    if (!file.problem.isEmpty())
        return problem(path, file.problem);
    QByteArrayView content(file.bytes);
    // Left in, the mark would stick to the first name and the header comparison would fail.
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);
    // Checked before parsing, as fromUtf8 below replaces bad bytes without reporting them.
    if (!content.isValidUtf8())
        return problem(path, cli_text::earlier_report_not_utf8);
    CsvRecordReader reader(content);
    CsvRecord record;
    EarlierReport report;
    bool header_seen = false;
    while (reader.next(record)) {
        if (record.is_empty())
            continue;
        if (!header_seen) {
            const QByteArrayList names(record.fields.begin(), record.fields.end());
            if (names.join(',') != report_header)
                return problem(path, cli_text::earlier_report_header.arg(QString::fromLatin1(report_header)));
            header_seen = true;
            continue;
        }
        // Has to precede field(), which indexes the record up to Message, column 7.
        if (record.fields.size() != report_columns)
            return problem(path, ItemsProblem { record.line, cli_text::earlier_report_columns });
        const auto field = [&](Column column) { return QString::fromUtf8(record.fields[column]); };
        // A row skipped as registered stays registered for the run after.
        if (const QString status = field(Status);
            status == run_text::status_registered || status == cli_text::status_skipped)
            report.registered.add(field(Printer), { field(Name), field(Host), field(Port), field(User), {}, {} });
    }
    if (!reader.problem().isEmpty())
        return problem(path, reader.problem());
    // Reached by a file with no record but empty ones.
    if (!header_seen)
        return problem(path, cli_text::earlier_report_header.arg(QString::fromLatin1(report_header)));
    return report;
}

} // namespace tavelin
