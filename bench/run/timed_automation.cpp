/*
 * Puts a timing layer around an automation facility without changing its results. Launching
 * returns a wrapped browser, which hands out wrapped contexts, which hand out wrapped pages, so
 * callers stay inside the layer all the way down. All wrappers write to one FacilityTime, passed
 * along by reference, under the name of the call. They own the wrappers they hand out, but only
 * the outermost owns the real object behind it.
 */
#include "timed_automation.h"

namespace tavelin::bench {

using namespace tavelin::automation;
using Clock = std::chrono::steady_clock;

// No span is counted twice, because a wrapper calls the real object beneath it and never another
// wrapper.
std::chrono::nanoseconds FacilityTime::total() const
{
    std::chrono::nanoseconds sum { 0 };
    for (const auto &[call, spent] : by_call)
        sum += spent;
    return sum;
}

namespace {

// decltype(auto) hands on exactly what `f` returns, so a reference stays a reference and a void
// call works as well.
template <typename F> decltype(auto) timed_call(FacilityTime &time, const QString &call, F &&f)
{
    const auto start = Clock::now();
    // The booking sits in a destructor so that it also happens when `f` throws: a call that ends
    // in a timeout exception still counts with the time it took.
    struct Account
    {
        FacilityTime &time;
        const QString &call;
        Clock::time_point start;
        ~Account()
        {
            // A name seen for the first time starts from zero, as the map's operator[] creates the
            // entry.
            time.by_call[call] += Clock::now() - start;
            ++time.count[call];
        }
    } account { time, call, start };
    return f();
}

// Times the calls that act on the page, wait or read a value. The dialog functions, the document
// queries and close() go straight through and leave no entry. It holds references only, so the
// real page and the FacilityTime must outlive it.
class TimedPage final : public Page
{
public:
    TimedPage(Page &inner, FacilityTime &time)
        : m_inner(inner)
        , m_time(time)
    { }
    void on_dialog(DialogHandler handler) override { m_inner.on_dialog(std::move(handler)); }
    const std::vector<AnsweredDialog> &answered_dialogs() const override { return m_inner.answered_dialogs(); }
    DocumentId top_document() const override { return m_inner.top_document(); }
    DocumentId latest_document() const override { return m_inner.latest_document(); }
    bool shows_document(DocumentId document) const override { return m_inner.shows_document(document); }
    void navigate(const QString &url, LoadState state, TimeoutMs limit) override
    {
        timed_call(m_time, QStringLiteral("navigate"), [&] { m_inner.navigate(url, state, limit); });
    }
    void press(const QString &key, TimeoutMs limit) override
    {
        timed_call(m_time, QStringLiteral("press"), [&] { m_inner.press(key, limit); });
    }
    void click(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        timed_call(m_time, QStringLiteral("click"), [&] { m_inner.click(frame, query, limit); });
    }
    ClickOutcome click_unless(
        const FramePath &frame, const ElementQuery &query, const ElementCondition &unless, TimeoutMs limit) override
    {
        return timed_call(
            m_time, QStringLiteral("click_unless"), [&] { return m_inner.click_unless(frame, query, unless, limit); });
    }
    void fill(const FramePath &frame, const ElementQuery &query, const QString &value, TimeoutMs limit) override
    {
        timed_call(m_time, QStringLiteral("fill"), [&] { m_inner.fill(frame, query, value, limit); });
    }
    QString fill_and_leave(const FramePath &frame, const ElementQuery &query, const QString &value, const QString &key,
        TimeoutMs limit) override
    {
        return timed_call(m_time, QStringLiteral("fill_and_leave"),
            [&] { return m_inner.fill_and_leave(frame, query, value, key, limit); });
    }
    void check(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        timed_call(m_time, QStringLiteral("check"), [&] { m_inner.check(frame, query, limit); });
    }
    void wait_for_element(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        timed_call(m_time, QStringLiteral("wait_for_element"), [&] { m_inner.wait_for_element(frame, query, limit); });
    }
    void wait_until_visible(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        timed_call(
            m_time, QStringLiteral("wait_until_visible"), [&] { m_inner.wait_until_visible(frame, query, limit); });
    }
    QString read_input_value(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        return timed_call(
            m_time, QStringLiteral("read_input_value"), [&] { return m_inner.read_input_value(frame, query, limit); });
    }
    void close() override { m_inner.close(); }

private:
    Page &m_inner;
    FacilityTime &m_time;
};

class TimedContext final : public BrowserContext
{
public:
    TimedContext(BrowserContext &inner, FacilityTime &time)
        : m_inner(inner)
        , m_time(time)
    { }
    Page &new_page() override
    {
        // The lambda names its return type because a deduced one would drop the reference and try
        // to return a Page by value.
        Page &page = timed_call(m_time, QStringLiteral("new_page"), [&]() -> Page & { return m_inner.new_page(); });
        // Callers keep the returned reference, so each wrapper is allocated on its own: its
        // address stays the same when the vector grows.
        m_pages.push_back(std::make_unique<TimedPage>(page, m_time));
        return *m_pages.back();
    }
    void close() override
    {
        timed_call(m_time, QStringLiteral("close"), [&] { m_inner.close(); });
    }

private:
    BrowserContext &m_inner;
    FacilityTime &m_time;
    // Wrappers live as long as this context wrapper; close() does not remove them, so references
    // to them stay valid after it.
    std::vector<std::unique_ptr<TimedPage>> m_pages;
};

class TimedBrowser final : public Browser
{
public:
    TimedBrowser(Browser &inner, FacilityTime &time)
        : m_inner(inner)
        , m_time(time)
    { }
    BrowserContext &new_context() override
    {
        BrowserContext &context = timed_call(
            m_time, QStringLiteral("new_context"), [&]() -> BrowserContext & { return m_inner.new_context(); });
        // Returning the real context instead would leave its pages untimed.
        m_contexts.push_back(std::make_unique<TimedContext>(context, m_time));
        return *m_contexts.back();
    }
    void close() override
    {
        // Shares its name with the context's close, so closing one context and then the browser
        // gives one entry with a count of 2.
        timed_call(m_time, QStringLiteral("close"), [&] { m_inner.close(); });
    }

private:
    Browser &m_inner;
    FacilityTime &m_time;
    std::vector<std::unique_ptr<TimedContext>> m_contexts;
};

class TimedAutomation final : public Automation
{
public:
    TimedAutomation(std::unique_ptr<Automation> inner, FacilityTime &time)
        : m_inner(std::move(inner))
        , m_time(time)
    { }
    Browser &launch(const QString &path, bool headless) override
    {
        // If the launch throws, its time is booked but no wrapper is added.
        Browser &browser = timed_call(
            m_time, QStringLiteral("launch"), [&]() -> Browser & { return m_inner->launch(path, headless); });
        m_browsers.push_back(std::make_unique<TimedBrowser>(browser, m_time));
        return *m_browsers.back();
    }
    void stop() noexcept override
    {
        // Books the same two entries as timed_call, once the inner stop has returned.
        const auto start = Clock::now();
        m_inner->stop();
        m_time.by_call[QStringLiteral("stop")] += Clock::now() - start;
        ++m_time.count[QStringLiteral("stop")];
    }

private:
    // Declared before the browser wrappers, so it is destroyed after them and their references
    // never outlast the facility.
    std::unique_ptr<Automation> m_inner;
    FacilityTime &m_time;
    std::vector<std::unique_ptr<TimedBrowser>> m_browsers;
};

} // namespace

// Takes ownership of `inner` but only refers to `time`, which must outlive the returned object.
std::unique_ptr<Automation> timed(std::unique_ptr<Automation> inner, FacilityTime &time)
{
    return std::make_unique<TimedAutomation>(std::move(inner), time);
}

} // namespace tavelin::bench
