#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "console/item_status.h"
#include "items/item_collection.h"

namespace tavelin {

// What a row's status cell says beyond a run's own statuses.
enum class RowMark {
    Changed, // registered on the printer now chosen, edited since
    OtherPrinter, // registered, but only on other printers
};

struct RowDisplay
{
    std::optional<ItemStatus> status;
    std::optional<RowMark> mark;
    QString tooltip;
};

// What is known of one row on the printers: the values it had when a run registered it, printer by
// printer, and the status the last run gave it. The status cell shows it for the printer now chosen,
// so an edit undone shows "등록됨" again and another printer's registrations never pass for its own.
class RowRecord final
{
public:
    // The run on `printer` gave the row `status`; a registration keeps `values` for that printer.
    void set_run_status(ItemStatus status, const QString &printer, const RowValues &values);
    // An edit or a new run: the last run's status no longer describes the row.
    void clear_run_status();

    // Registered on `printer` with exactly `values`.
    bool registered_on(const QString &printer, const RowValues &values) const;
    RowDisplay display(const QString &printer, const RowValues &values) const;

private:
    const RowValues *registered_values(const QString &printer) const;

    std::optional<ItemStatus> m_run_status;
    QString m_run_printer;
    std::vector<std::pair<QString, RowValues>> m_registered;
};

} // namespace tavelin
