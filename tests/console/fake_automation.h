#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

#include "automation/browser.h"
#include "console/progress_log.h"

namespace tavelin::test {

// A JavaScript dialog the fake page opens. A new document opens it, or with `from_new_document`
// false the latest one; `opener_stays` says whether the page still shows that document afterwards
// (a page that went on to another one does not).
struct ScriptedDialog
{
    QString type = QStringLiteral("alert");
    QString message = QStringLiteral("알림");
    bool opener_stays = true;
    bool from_new_document = true;
};

// A scripted stand-in for the browser-automation facility. Every call is recorded as one line,
// "<action> <query description>[ <limit>]" (the limit only when one was given), e.g.
//   click "work" 프레임의 링크 "새로 고침" 8000
// Actions succeed unless the script says otherwise; a field reads back what was last filled into it
// unless a read-back rule changes that.
class FakeConsole final
{
public:
    // BrowserClosed and PageCrashed raise BrowserGone, as the engine does once the browser or its page is gone.
    enum class Failure { Timeout, Error, BrowserClosed, PageCrashed };

    // Makes `action` ("click", "fill", "check", "wait_for_element", "wait_until_visible", "read_input_value",
    // "press", "navigate", "launch", ...) on `description` fail; `nth_call` counts calls of that
    // action on that description from 1, 0 means every call.
    void fail(const QString &action, const QString &description, Failure failure = Failure::Timeout, int nth_call = 0);
    // The same as a general failure with the facility's text `message`, on every call.
    void fail_with_message(const QString &action, const QString &description, const QString &message);
    // Makes click_unless on `description` end as not needed (its condition held first), counted like fail().
    void not_needed(const QString &description, int nth_call = 0);
    // The condition the latest click_unless on `description` was given, described; empty if none was.
    QString unless_of(const QString &description) const;
    // What the field reads back, given what was last filled into it.
    void read_back(const QString &description, std::function<QString(const QString &filled)> rule);

    const QStringList &calls() const { return m_calls; }
    // The secrets of each screenshot asked for; each returns `screenshot_png` and `screenshot_secret_in_view`.
    std::vector<QStringList> screenshots;
    QByteArray screenshot_png = QByteArrayLiteral("\x89PNG fake");
    bool screenshot_secret_in_view = false;
    bool started() const { return m_started; }
    bool stopped() const { return m_stopped; }
    int dialogs_dismissed() const { return m_dialogs_dismissed; }
    int dialogs_accepted() const { return m_dialogs_accepted; }

    // Has the page open a JavaScript dialog, as a console page may at load.
    void open_dialog(const ScriptedDialog &dialog = {});
    // Has the page open `dialog` during `action` on `description`, counted like fail(), before the
    // action's own outcome.
    void dialog_on(const QString &action, const QString &description, const ScriptedDialog &dialog, int nth_call = 1);
    const std::vector<automation::AnsweredDialog> &answered_dialogs() const { return m_answered; }
    // Every navigation, and every click that goes through, shows a new top document; a click on
    // `description` leaves the one shown, as a page whose navigation has not committed yet.
    void keep_document_on_click(const QString &description) { m_document_keeping_clicks.insert(description); }
    automation::DocumentId top_document() const { return m_top_document; }
    automation::DocumentId latest_document() const { return m_documents; }
    bool shows_document(automation::DocumentId document) const
    {
        return !m_left_documents.count(document)
            && (document == m_top_document || m_staying_documents.count(document) > 0);
    }
    void clicked(const QString &description)
    {
        if (!m_document_keeping_clicks.count(description))
            m_top_document = ++m_documents;
    }
    // Has the page open one at the end of every navigation.
    void open_dialog_on_navigation() { m_dialog_on_navigation = true; }

    std::unique_ptr<automation::Automation> start();

    // Used by the fake's pieces.
    void record(const QString &action, const QString &target, automation::TimeoutMs timeout_ms = {});
    // Returns how many times `action` has now been called on the target.
    int act(const QString &action, const QString &target, automation::TimeoutMs timeout_ms = {});
    automation::ClickOutcome click_unless(
        const QString &description, const automation::ElementCondition &unless, automation::TimeoutMs timeout_ms);
    void filled(const QString &description, const QString &value) { m_filled[description] = value; }
    QString read(const QString &description) const;
    void set_stopped() { m_stopped = true; }
    void set_dialog_handler(automation::DialogHandler handler) { m_dialog_handler = std::move(handler); }
    void navigated()
    {
        m_top_document = ++m_documents;
        if (m_dialog_on_navigation)
            open_dialog();
    }

private:
    struct Rule
    {
        QString action;
        QString description;
        Failure failure;
        int nth_call;
        QString message = {};
    };

    QStringList m_calls;
    struct DialogScript
    {
        QString action;
        QString description;
        ScriptedDialog dialog;
        int nth_call;
    };

    std::vector<Rule> m_rules;
    std::vector<DialogScript> m_dialog_scripts;
    std::vector<automation::AnsweredDialog> m_answered;
    std::set<automation::DocumentId> m_staying_documents;
    std::set<automation::DocumentId> m_left_documents;
    std::set<QString> m_document_keeping_clicks;
    automation::DocumentId m_documents = 0;
    automation::DocumentId m_top_document = 0;
    std::vector<std::pair<QString, int>> m_not_needed; // description, nth call (0: every call)
    std::map<QString, QString> m_unless;
    std::map<QString, int> m_call_counts;
    std::map<QString, QString> m_filled;
    std::map<QString, std::function<QString(const QString &)>> m_read_back;
    automation::DialogHandler m_dialog_handler;
    bool m_started = false;
    bool m_stopped = false;
    int m_dialogs_dismissed = 0;
    int m_dialogs_accepted = 0;
    bool m_dialog_on_navigation = false;
};

// A progress log that keeps the messages.
class RecordingLog final : public ProgressLog
{
public:
    void log(const QString &msg) override { lines.append(msg); }
    QStringList lines;
};

} // namespace tavelin::test
