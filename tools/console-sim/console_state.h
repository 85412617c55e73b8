/*
 * Holds the console's memory for the server: sessions by token, each with an optional wizard
 * draft, the entries registered so far, a request log and counters. Callers look up the session
 * first, then start, read or drop its draft. The entries belong to no session and outlive a
 * sign-out.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "console-sim/sim_entry.h"
#include "console-sim/wizard_draft.h"

namespace tavelin::sim {

// Everything the simulated console remembers. Not thread-safe: the server serialises access.
class ConsoleState final
{
public:
    explicit ConsoleState(bool demo_signed_in);

    // A fixed token; it cannot collide with those of start_session(), which are 32 characters
    // long.
    static constexpr const char *demo_session = "demo";

    std::string start_session();
    bool has_session(const std::string &token) const;
    bool end_session(const std::string &token);

    void count_sign_in() { ++sign_ins_; }
    void count_failed_sign_in() { ++failed_sign_ins_; }
    void count_sign_out() { ++sign_outs_; }
    void count_rejection() { ++wizard_rejections_; }
    // A page whose controls appear only after the step delay: what a client's pace is bounded by.
    void count_delayed_page() { ++delayed_pages_; }

    WizardDraft &start_wizard(const std::string &token);
    // Null if the session or its draft is missing. The pointer is good until the draft is dropped
    // or replaced, the session ends or reset() runs.
    WizardDraft *draft(const std::string &token);
    void drop_wizard(const std::string &token);

    void add_entry(SimEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<SimEntry> &entries() const { return entries_; }

    void log_request(const std::string &method, const std::string &path);

    QByteArray to_json() const;
    void reset();

private:
    struct Session
    {
        std::optional<WizardDraft> draft;
    };
    struct LoggedRequest
    {
        std::string method;
        std::string path;
    };

    // Survives reset(), which needs it to decide whether to recreate the demo session.
    bool demo_signed_in_;
    std::map<std::string, Session> sessions_;
    std::vector<SimEntry> entries_;
    std::vector<LoggedRequest> requests_;
    int sign_ins_ = 0;
    int sign_outs_ = 0;
    int failed_sign_ins_ = 0;
    int wizards_started_ = 0;
    int wizard_rejections_ = 0;
    int delayed_pages_ = 0;
};

} // namespace tavelin::sim
