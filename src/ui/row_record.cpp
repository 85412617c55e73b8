/*
 * Keeps what runs made of one row and works out what its status cell shows. Registrations are
 * stored per printer with the values they had, apart from a single status for the last run, which
 * can be cleared on its own. The display is derived afresh from both on each call, for the printer
 * and values passed in.
 */
#include "ui/row_record.h"

#include <QStringList>

namespace tavelin {

void RowRecord::set_run_status(ItemStatus status, const QString &printer, const RowValues &values)
{
    m_run_status = status;
    m_run_printer = printer;
    if (status != ItemStatus::Registered)
        return;
    // A printer has at most one entry: registering again overwrites its values in place, so a
    // lookup can stop at the first match.
    for (auto &[known_printer, known_values] : m_registered)
        if (known_printer == printer) {
            known_values = values;
            return;
        }
    m_registered.emplace_back(printer, values);
}

void RowRecord::clear_run_status()
{
    m_run_status.reset();
    m_run_printer.clear();
}

const RowValues *RowRecord::registered_values(const QString &printer) const
{
    // The pointer returned leads into m_registered and holds only until the next registration,
    // which may move the entries.
    for (const auto &[known_printer, known_values] : m_registered)
        if (known_printer == printer)
            return &known_values;
    return nullptr;
}

bool RowRecord::registered_on(const QString &printer, const RowValues &values) const
{
    const RowValues *known = registered_values(printer);
    return known && *known == values;
}

RowDisplay RowRecord::display(const QString &printer, const RowValues &values) const
{
    // Registered on A, then NotTried in a later run on A: with the same values the row still reads
    // Registered, with edited ones NotTried.
    const bool here = registered_on(printer, values);
    // The last run's word counts on its own printer, except that a row it never reached stays
    // what an earlier run made of it.
    if (m_run_status && m_run_printer == printer && !(here && m_run_status == ItemStatus::NotTried))
        return { m_run_status, std::nullopt, {} };
    if (here)
        return { ItemStatus::Registered, std::nullopt, {} };
    // Equal values have returned above, so an entry for this printer now means the row was edited
    // since.
    if (registered_values(printer))
        return { std::nullopt, RowMark::Changed,
            QStringLiteral("등록된 뒤 수정됨: %1에 등록된 값과 다릅니다").arg(printer) };
    if (m_registered.empty())
        return {};
    QStringList printers;
    for (const auto &[known_printer, known_values] : m_registered)
        printers << known_printer;
    return { std::nullopt, RowMark::OtherPrinter,
        QStringLiteral("등록된 프린터: %1").arg(printers.join(QStringLiteral(", "))) };
}

} // namespace tavelin
