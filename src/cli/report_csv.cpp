/*
 * Builds the report in memory: report_csv writes the mark and the header, then takes the printers
 * in the given order and hands each to append_registration or append_check, depending on the task.
 * A registration is put together by matching the collected rows against the printer's skipped rows
 * and its item outcomes. Each line goes through append_line, which quotes and encodes the fields
 * but does not count them, so callers must pass eight in the header's order.
 */
#include "report_csv.h"

#include <QStringList>

#include "cli/cli_texts.h"
#include "cli/outcome_message.h"
#include "console/item_status.h"
#include "console/run_command_texts.h"
#include "items/utf8_bom.h"

namespace tavelin {

namespace {

// A quote inside the field is doubled, so a"b comes out as "a""b"; a field without comma, quote or
// line break stays bare.
QString quoted(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    return QLatin1Char('"') + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void append_line(QByteArray &csv, const QStringList &fields)
{
    QStringList line;
    for (const QString &field : fields)
        line.append(quoted(field));
    csv += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

void append_row(QByteArray &csv, const QString &printer, const ItemsCsv &items_csv, std::size_t row,
    const QString &status, const QString &message)
{
    const RowValues values = items_csv.rows[row];
    append_line(csv,
        { printer, QString::number(items_csv.rows.line(row)), values.name, values.host, values.port, values.user,
            status, message });
}

// The item a run ended at: the first not registered, else the last.
std::size_t ended_at(const std::vector<ItemOutcome> &items)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].status != ItemStatus::Registered)
            return i;
    }
    // Needs at least one item, or size() - 1 would wrap around; the caller tests for that.
    return items.size() - 1;
}

void append_registration(
    QByteArray &csv, const PrinterRun &run, const ItemsCsv &items_csv, const std::vector<std::size_t> &collected)
{
    // Lets the reference below bind to an empty list for a printer never started, without copying
    // the outcomes of one that was.
    const std::vector<ItemOutcome> none;
    const std::vector<ItemOutcome> &outcomes = run.outcome ? run.outcome->items : none;
    const QString message = run.outcome ? one_line_message(*run.outcome) : cli_text::not_started;
    // When every item was registered this is the last one, so the run's message still gets a line.
    const std::size_t failed = outcomes.empty() ? 0 : ended_at(outcomes);
    // The run's items are the collected rows less the skipped ones, in the same order.
    std::size_t next = 0;
    std::size_t next_skipped = 0;
    for (const std::size_t row : collected) {
        // Each cursor moves only when its row matches, so both lists must follow the order of
        // `collected`. With collected rows 0 to 3, row 1 skipped and outcomes for rows 0 and 2,
        // row 2 takes the second outcome and row 3 is left as not tried.
        if (next_skipped < run.skipped.size() && run.skipped[next_skipped] == row) {
            ++next_skipped;
            append_row(csv, run.address, items_csv, row, cli_text::status_skipped, {});
        } else if (next < outcomes.size() && outcomes[next].row == row) {
            append_row(csv, run.address, items_csv, row, item_status_text(outcomes[next].status),
                next == failed ? message : QString());
            ++next;
        } else {
            append_row(csv, run.address, items_csv, row, run_text::status_not_tried, run.outcome ? QString() : message);
        }
    }
}

void append_check(QByteArray &csv, const PrinterRun &run)
{
    QString status = run_text::status_not_tried;
    QString message = cli_text::not_started;
    if (run.outcome) {
        const bool ok = run.outcome->kind == RunOutcome::Kind::Success;
        status = ok ? run_text::check_success : run_text::status_failed;
        message = one_line_message(*run.outcome);
    }
    // The five empty fields keep status and message in their columns.
    append_line(csv, { run.address, {}, {}, {}, {}, {}, status, message });
}

} // namespace

QByteArray report_csv(const std::vector<PrinterRun> &runs, PrinterTask task, const ItemsCsv &items_csv)
{
    QByteArray csv = utf8_bom + report_header + "\r\n";
    const std::vector<std::size_t> collected
        = task == PrinterTask::Register ? collected_rows(items_csv.rows.values()) : std::vector<std::size_t> {};
    for (const PrinterRun &run : runs) {
        if (task == PrinterTask::Register)
            append_registration(csv, run, items_csv, collected);
        else
            append_check(csv, run);
    }
    return csv;
}

} // namespace tavelin
