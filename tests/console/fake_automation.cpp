/*
 * Implements the browser-automation interfaces as thin objects that pass their calls to one shared
 * FakeConsole. Most actions go through act(), which records the call, counts it, opens scripted
 * dialogs and then throws if a failure rule matches. Effects such as a filled value or a new
 * document are applied only after act() returns, so a failed action leaves them out. Scripts have
 * to be in place before the call they concern, and the console must outlive the automation that
 * start() returns.
 */
#include "fake_automation.h"

#include <optional>

namespace tavelin::test {

using namespace tavelin::automation;

namespace {

// Uses the engine's own wording, so the descriptions that tests script against follow any change
// to it.
QString describe(const FramePath &frame, const ElementQuery &query)
{
    return describe_target(frame, query);
}

// A failure as the engine words it, from its facts.
FailureFacts facts_of(FailureFacts::Kind kind, const QString &action, const QString &target, int limit_ms)
{
    FailureFacts facts;
    facts.kind = kind;
    facts.operation = action;
    facts.target = target;
    facts.limit_ms = limit_ms;
    return facts;
}

// Remembers the first answer only: accepting after a dismissal, or the reverse, changes nothing. A
// dialog left unanswered counts as dismissed.
class FakeDialog final : public Dialog
{
public:
    explicit FakeDialog(const ScriptedDialog &script)
        : m_script(script)
    { }
    QString type() const override { return m_script.type; }
    QString message() const override { return m_script.message; }
    QString default_value() const override { return {}; }
    void dismiss() override { m_decision = m_decision.value_or(false); }
    void accept(const QString &) override { m_decision = m_decision.value_or(true); }
    bool accepted() const { return m_decision.value_or(false); }

private:
    // Only a reference, which is enough because the dialog lives no longer than the open_dialog
    // call that creates it.
    const ScriptedDialog &m_script;
    std::optional<bool> m_decision;
};

class FakePage final : public Page
{
public:
    explicit FakePage(FakeConsole &console)
        : m_console(console)
    { }

    void on_dialog(DialogHandler handler) override
    {
        // Recorded without act(), so no rule can make it fail and it is not counted.
        m_console.record(QStringLiteral("on_dialog"), {});
        m_console.set_dialog_handler(std::move(handler));
    }
    const std::vector<AnsweredDialog> &answered_dialogs() const override { return m_console.answered_dialogs(); }
    DocumentId top_document() const override { return m_console.top_document(); }
    DocumentId latest_document() const override { return m_console.latest_document(); }
    bool shows_document(DocumentId document) const override { return m_console.shows_document(document); }
    Screenshot screenshot(const QStringList &secrets, int) noexcept override
    {
        // Screenshots are kept apart from the recorded calls and add no line there.
        m_console.screenshots.push_back(secrets);
        return { m_console.screenshot_png, m_console.screenshot_secret_in_view };
    }
    void navigate(const QString &url, LoadState state, TimeoutMs timeout_ms) override
    {
        // The load state becomes part of the target, so a rule for navigate has to name the
        // address followed by \" domcontentloaded\" or \" load\".
        const QString target = url
            + (state == LoadState::DomContentLoaded ? QStringLiteral(" domcontentloaded") : QStringLiteral(" load"));
        m_console.act(QStringLiteral("navigate"), target, timeout_ms);
        // Reached only if the navigation did not fail. It moves to a new top document and may then
        // open a dialog, which thus belongs to the time after loading.
        m_console.navigated();
    }
    void press(const QString &key, TimeoutMs timeout_ms) override
    {
        m_console.act(QStringLiteral("press"), key, timeout_ms);
    }
    void click(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) override
    {
        const QString description = describe(frame, query);
        m_console.act(QStringLiteral("click"), description, timeout_ms);
        // Skipped when act() throws, so a failed click leaves the top document as it was.
        m_console.clicked(description);
    }
    ClickOutcome click_unless(const FramePath &frame, const ElementQuery &query, const ElementCondition &unless,
        TimeoutMs timeout_ms) override
    {
        return m_console.click_unless(describe(frame, query), unless, timeout_ms);
    }
    void fill(const FramePath &frame, const ElementQuery &query, const QString &value, TimeoutMs timeout_ms) override
    {
        const QString description = describe(frame, query);
        // The value is recorded with the field for tests to compare; act() cuts it off again
        // before it looks for rules.
        m_console.act(
            QStringLiteral("fill"), description + QStringLiteral(" = '") + value + QLatin1Char('\''), timeout_ms);
        m_console.filled(description, value);
    }
    void check(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) override
    {
        m_console.act(QStringLiteral("check"), describe(frame, query), timeout_ms);
    }
    void wait_for_element(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) override
    {
        m_console.act(QStringLiteral("wait_for_element"), describe(frame, query), timeout_ms);
    }
    void wait_until_visible(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) override
    {
        m_console.act(QStringLiteral("wait_until_visible"), describe(frame, query), timeout_ms);
    }
    QString read_input_value(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) override
    {
        const QString description = describe(frame, query);
        m_console.act(QStringLiteral("read_input_value"), description, timeout_ms);
        return m_console.read(description);
    }
    void close() override { m_console.record(QStringLiteral("page.close"), {}); }

private:
    FakeConsole &m_console;
};

class FakeContext final : public BrowserContext
{
public:
    explicit FakeContext(FakeConsole &console)
        : m_console(console)
    { }
    Page &new_page() override
    {
        m_console.act(QStringLiteral("new_page"), {});
        // Pages are held by pointer so that references handed out earlier stay valid when the
        // vector grows. Contexts and browsers are kept the same way.
        m_pages.push_back(std::make_unique<FakePage>(m_console));
        return *m_pages.back();
    }
    void close() override { m_console.act(QStringLiteral("context.close"), {}); }

private:
    FakeConsole &m_console;
    std::vector<std::unique_ptr<FakePage>> m_pages;
};

class FakeBrowser final : public Browser
{
public:
    explicit FakeBrowser(FakeConsole &console)
        : m_console(console)
    { }
    BrowserContext &new_context() override
    {
        // There is no target, so a rule for this action needs an empty description; the same goes
        // for new_page and the close calls made through act().
        m_console.act(QStringLiteral("new_context"), {});
        m_contexts.push_back(std::make_unique<FakeContext>(m_console));
        return *m_contexts.back();
    }
    void close() override { m_console.act(QStringLiteral("browser.close"), {}); }

private:
    FakeConsole &m_console;
    std::vector<std::unique_ptr<FakeContext>> m_contexts;
};

class FakeAutomationScope final : public Automation
{
public:
    explicit FakeAutomationScope(FakeConsole &console)
        : m_console(console)
    { }
    Browser &launch(const QString &executable_path, bool headless) override
    {
        // The mode is part of the target, so a rule for launch must name the path followed by \"
        // headless\" or \" headful\".
        m_console.act(QStringLiteral("launch"),
            executable_path + (headless ? QStringLiteral(" headless") : QStringLiteral(" headful")));
        m_browsers.push_back(std::make_unique<FakeBrowser>(m_console));
        return *m_browsers.back();
    }
    void stop() noexcept override
    {
        // stop() is noexcept and a matching rule in act() would throw, which would end the
        // program; recording alone avoids that.
        m_console.record(QStringLiteral("stop"), {});
        m_console.set_stopped();
    }

private:
    FakeConsole &m_console;
    std::vector<std::unique_ptr<FakeBrowser>> m_browsers;
};

} // namespace

void FakeConsole::fail(const QString &action, const QString &description, Failure failure, int nth_call)
{
    m_rules.push_back({ action, description, failure, nth_call });
}

void FakeConsole::fail_with_message(const QString &action, const QString &description, const QString &message)
{
    // Call number 0 matches every call. The message later replaces the headline made from the
    // facts.
    m_rules.push_back({ action, description, Failure::Error, 0, message });
}

void FakeConsole::not_needed(const QString &description, int nth_call)
{
    m_not_needed.emplace_back(description, nth_call);
}

QString FakeConsole::unless_of(const QString &description) const
{
    const auto found = m_unless.find(description);
    return found == m_unless.end() ? QString() : found->second;
}

ClickOutcome FakeConsole::click_unless(const QString &description, const ElementCondition &unless, TimeoutMs timeout_ms)
{
    // Stored before the action, so the condition can be read even if the click throws; a later
    // call on the same description overwrites it.
    m_unless[description] = unless.description();
    // Recording, dialogs and failures come first, so a click scripted as not needed still counts
    // as a call and can still throw.
    const int call = act(QStringLiteral("click"), description, timeout_ms);
    for (const auto &[target, nth_call] : m_not_needed) {
        if (target == description && (nth_call == 0 || nth_call == call))
            return ClickOutcome::NotNeeded;
    }
    return ClickOutcome::Clicked;
}

void FakeConsole::read_back(const QString &description, std::function<QString(const QString &)> rule)
{
    m_read_back[description] = std::move(rule);
}

// Opens, answers and files one dialog in a single call. The handler runs synchronously, so its log
// line is written before the surrounding action goes on.
void FakeConsole::open_dialog(const ScriptedDialog &script)
{
    // A new opener takes the next number without becoming the top document. With 4 documents so
    // far it is number 5, and the next click that changes the page shows number 6. A document once
    // marked as left no longer counts as shown, even if it is also marked as staying.
    const DocumentId opener = script.from_new_document ? ++m_documents : m_documents;
    (script.opener_stays ? m_staying_documents : m_left_documents).insert(opener);
    FakeDialog dialog(script);
    // Without a handler nobody answers, and the dialog is counted as dismissed below.
    if (m_dialog_handler)
        m_dialog_handler(dialog);
    if (dialog.accepted())
        ++m_dialogs_accepted;
    else
        ++m_dialogs_dismissed;
    // Added after the handler has returned, so the handler does not find its own dialog in this
    // list yet.
    m_answered.push_back({ script.type, script.message, dialog.accepted(), opener });
}

void FakeConsole::dialog_on(
    const QString &action, const QString &description, const ScriptedDialog &dialog, int nth_call)
{
    m_dialog_scripts.push_back({ action, description, dialog, nth_call });
}

// The returned object keeps a reference to this console, and records and counters carry on if
// start() is called again.
std::unique_ptr<Automation> FakeConsole::start()
{
    record(QStringLiteral("start"), {});
    m_started = true;
    return std::make_unique<FakeAutomationScope>(*this);
}

// Builds one line such as `click X 8000`; an empty target or an absent limit leaves out its part
// together with the space.
void FakeConsole::record(const QString &action, const QString &target, TimeoutMs timeout_ms)
{
    QString line = action;
    if (!target.isEmpty())
        line += QLatin1Char(' ') + target;
    // Tests whether a limit was given, not its value, so a limit of 0 would still be written.
    if (timeout_ms)
        line += QLatin1Char(' ') + QString::number(*timeout_ms);
    m_calls.append(line);
}

int FakeConsole::act(const QString &action, const QString &target, TimeoutMs timeout_ms)
{
    record(action, target, timeout_ms);
    // A fill's target carries its value; rules name the field alone.
    const QString description = target.section(QStringLiteral(" = '"), 0, 0);
    // Counted before dialogs and rules are looked at, so a call that fails counts too. Filling
    // field F with pw counts under fill and F, whatever the value. The line break keeps action and
    // description apart in the key.
    const int call = ++m_call_counts[action + QLatin1Char('\n') + description];
    // Every matching script opens its dialog, in the order added, and does so before a failure can
    // be thrown.
    for (const DialogScript &script : m_dialog_scripts) {
        if (script.action == action && script.description == description
            && (script.nth_call == 0 || script.nth_call == call))
            open_dialog(script.dialog);
    }
    // The first matching rule decides, since each path below throws; later rules for the same call
    // are not reached.
    for (const Rule &rule : m_rules) {
        if (rule.action != action || rule.description != description)
            continue;
        if (rule.nth_call != 0 && rule.nth_call != call)
            continue;
        using Kind = FailureFacts::Kind;
        // Starts as a time-out, with 30000 ms if the call gave no limit; the other failures change
        // the kind before they build the headline.
        FailureFacts facts = facts_of(Kind::Timeout, action, description, timeout_ms.value_or(30000));
        if (rule.failure == Failure::Timeout) {
            facts.last_reason = FailureFacts::Reason::NotFound;
            throw AutomationTimeout(failure_headline(facts), facts);
        }
        if (rule.failure == Failure::BrowserClosed || rule.failure == Failure::PageCrashed) {
            const bool crashed = rule.failure == Failure::PageCrashed;
            facts.kind = Kind::BrowserGone;
            facts.detail = crashed ? QStringLiteral("페이지가 비정상 종료되었습니다")
                                   : QStringLiteral("브라우저와의 연결이 끊겼습니다");
            throw automation::BrowserGone(crashed ? BrowserGone::Cause::PageCrashed : BrowserGone::Cause::BrowserClosed,
                failure_headline(facts), facts);
        }
        // A scripted message is thrown as it is, without facts. A general failure without one is
        // reported as an ambiguous query with 2 matches.
        if (!rule.message.isEmpty())
            throw AutomationError(rule.message);
        facts.kind = Kind::Ambiguous;
        facts.count = 2;
        throw AutomationError(failure_headline(facts), facts);
    }
    // Reached only when no rule matched, so callers can apply the action's effect and use the
    // number to match their own scripts.
    return call;
}

// A field never filled reads as an empty string. A read-back rule gets the filled value, or that
// empty string, and its result is what the page reports.
QString FakeConsole::read(const QString &description) const
{
    const auto filled = m_filled.find(description);
    const QString value = filled == m_filled.end() ? QString() : filled->second;
    const auto rule = m_read_back.find(description);
    return rule == m_read_back.end() ? value : rule->second(value);
}

} // namespace tavelin::test
