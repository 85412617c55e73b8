#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "console/console_texts.h"
#include "console/item_status.h"
#include "console/progress_log.h"
#include "console/run_control.h"

namespace tavelin {

// How far a registration run got, item by item: the run writes it as it goes and asks it whether to
// stop; the run command reads it when the run has ended, however it ended. The observer, if any,
// hears of every change as it happens.
class RunProgress final
{
public:
    explicit RunProgress(std::size_t items);
    // `rows[i]` is the request row of item i, as the observer is told.
    RunProgress(std::vector<std::size_t> rows, RunControl control);

    void item_started(std::size_t index);
    // The wizard's details step went through: from here on the console may hold the item.
    void item_submitted(std::size_t index);
    void item_registered(std::size_t index);
    void all_registered();

    // Asked before each item, the first included: true when the run is to end here with its usual
    // sign-out. Logs that the request was heard if nobody has yet.
    bool stop_before_item(ProgressLog &log);
    // The sign-out begins: from here on a stop request is not looked at. A request heard during the
    // last item still makes the run a stopped one.
    void begin_sign_out(ProgressLog &log);
    // Logs a stop request that nobody has logged yet, while the run still honours it, and the line of a
    // request to end at once: the run's waits call it, so that the operator hears at once that the
    // request was taken.
    void announce_stop(ProgressLog &log);
    bool stopped() const { return m_stopped; }
    // The operator asked to end at once: the browser is to be ended whatever it is doing.
    bool abandon_requested() const;

    // The run has ended: the observer hears each row's final status that it has not heard yet.
    void report_final();

    // The console still showed itself signed out when the run failed.
    void note_sign_in_not_taken()
    {
        m_sign_in_not_taken = true;
        note_hint(console_text::log_sign_in_not_taken);
    }
    bool sign_in_not_taken() const { return m_sign_in_not_taken; }
    // A "주의:" line the run logged about its failure, which the operator's box repeats.
    void note_hint(const QString &hint) { m_hints.push_back(hint); }
    const std::vector<QString> &hints() const { return m_hints; }
    // What the console showed when the run failed: a PNG, empty when none could be taken.
    void note_failure_screenshot(QByteArray png) { m_failure_screenshot = std::move(png); }
    const QByteArray &failure_screenshot() const { return m_failure_screenshot; }

    std::vector<ItemStatus> statuses() const;

private:
    enum class Stage { NotStarted, Started, Submitted, Registered };
    void advance(std::size_t index, Stage stage);
    void tell(std::size_t index, ItemStatus status);
    static ItemStatus final_status(Stage stage);

    std::vector<Stage> m_stages;
    std::vector<std::size_t> m_rows;
    std::vector<std::optional<ItemStatus>> m_told;
    RunControl m_control;
    std::size_t m_finished = 0;
    bool m_signing_out = false;
    bool m_stopped = false;
    bool m_sign_in_not_taken = false;
    std::vector<QString> m_hints;
    QByteArray m_failure_screenshot;
};

} // namespace tavelin
