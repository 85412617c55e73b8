/*
 * Checks how the wizard treats its two optional clicks when the console shows both steps, one or
 * neither, promptly or late. Each case starts a simulated console and a real browser, wraps the
 * browser's page in a forwarder that notes how every click_unless ended, then signs in and adds
 * one recipient. The notes, the tail of the progress log and the simulator's stored entries are
 * then compared with the case's row.
 */
#include <gtest/gtest.h>

#include "cdp/cdp_automation.h"
#include "console/console_navigation.h"
#include "console/ftp_wizard.h"
#include "e2e_fixture.h"

namespace tavelin::test {
namespace {

using namespace automation;

// The engine's page, with how each click_unless ended: "clicked", "not needed" or "timeout".
class OutcomePage final : public Page
{
public:
    explicit OutcomePage(Page &inner)
        : m_inner(inner)
    { }
    // In call order. A call that ends in an exception other than AutomationTimeout adds nothing.
    QStringList outcomes;

    void on_dialog(DialogHandler handler) override { m_inner.on_dialog(std::move(handler)); }
    const std::vector<AnsweredDialog> &answered_dialogs() const override { return m_inner.answered_dialogs(); }
    DocumentId top_document() const override { return m_inner.top_document(); }
    DocumentId latest_document() const override { return m_inner.latest_document(); }
    bool shows_document(DocumentId document) const override { return m_inner.shows_document(document); }
    void navigate(const QString &url, LoadState state, TimeoutMs limit) override
    {
        m_inner.navigate(url, state, limit);
    }
    void press(const QString &key, TimeoutMs limit) override { m_inner.press(key, limit); }
    void click(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        m_inner.click(frame, query, limit);
    }
    ClickOutcome click_unless(
        const FramePath &frame, const ElementQuery &query, const ElementCondition &unless, TimeoutMs limit) override
    {
        try {
            const ClickOutcome outcome = m_inner.click_unless(frame, query, unless, limit);
            outcomes << (outcome == ClickOutcome::Clicked ? QStringLiteral("clicked") : QStringLiteral("not needed"));
            return outcome;
        } catch (const AutomationTimeout &) {
            // The time-out is noted and then thrown on, so the code under test meets it just as it
            // would without the wrapper. In the "Confirm" case the wizard carries on after one,
            // and a second outcome follows it.
            outcomes << QStringLiteral("timeout");
            throw;
        }
    }
    void fill(const FramePath &frame, const ElementQuery &query, const QString &value, TimeoutMs limit) override
    {
        m_inner.fill(frame, query, value, limit);
    }
    QString fill_and_leave(const FramePath &frame, const ElementQuery &query, const QString &value, const QString &key,
        TimeoutMs limit) override
    {
        return m_inner.fill_and_leave(frame, query, value, key, limit);
    }
    void check(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        m_inner.check(frame, query, limit);
    }
    void wait_for_element(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        m_inner.wait_for_element(frame, query, limit);
    }
    void wait_until_visible(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        m_inner.wait_until_visible(frame, query, limit);
    }
    QString read_input_value(const FramePath &frame, const ElementQuery &query, TimeoutMs limit) override
    {
        return m_inner.read_input_value(frame, query, limit);
    }
    void close() override { m_inner.close(); }

private:
    // Only referred to: the wrapped page belongs to someone else and must outlive this object.
    Page &m_inner;
};

struct OptionalStepsCase
{
    // Becomes the last part of the test's name, so it may hold only what GoogleTest accepts there:
    // no spaces or hyphens.
    const char *what;
    QStringList sim_options;
    QStringList outcomes; // of "다음으로 이동" and "확인"
    // The log lines expected between the end of the FTP page and the address book being ready
    // again.
    QStringList optional_lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const OptionalStepsCase &c, std::ostream *os)
{
    *os << c.what;
}

class OptionalSteps : public RegistrationE2e, public testing::WithParamInterface<OptionalStepsCase>
{
};

const QString extra_line = QStringLiteral("클릭: 다음(추가 STEP 감지)");
const QString confirm_line = QStringLiteral("클릭: 확인(있으면)");
const QString clicked = QStringLiteral("clicked");
const QString not_needed = QStringLiteral("not needed");

// Signs in and walks the wizard once; whole runs are covered elsewhere.
TEST_P(OptionalSteps, EndOnceTheAddressBookIsBackAndAreClickedWhenTheyCome)
{
    const OptionalStepsCase &c = GetParam();
    SimProcess sim(c.sim_options);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();

    cdp::LaunchOptions options;
    options.test_network_isolation = true;
    cdp::CdpAutomation engine(options);
    OutcomePage page(engine.launch(find_system_browser().path, true).new_context().new_page());
    page.on_dialog([](Dialog &dialog) { dialog.dismiss(); });
    RecordingLog log;
    // An engine error is recorded as a failure without leaving the test, so the browser is still
    // stopped and the comparisons below still show how far the wizard came.
    try {
        const ConsoleFrames frames = console_login_navigate(page, log, { sim.address(), QStringLiteral("admin"), {} });
        add_ftp_recipient(frames.work_frame, log,
            { QStringLiteral("스캔"), QStringLiteral("192.0.2.10"), PortNumber { QStringLiteral("21") },
                QStringLiteral("scanner"), QStringLiteral("pw"), QStringLiteral("pw") });
    } catch (const AutomationError &error) {
        ADD_FAILURE() << error.message().toStdString();
    }
    // `engine` stays in scope until the test ends, after expect_clean(), so the browser has to be
    // stopped by hand first. The outcomes are the wrapper's own list and stay readable.
    engine.stop();

    EXPECT_EQ(page.outcomes, c.outcomes);
    // indexOf gives -1 for a missing line, and mid(0) would then compare the whole log; the
    // assertion ends the test with the log printed instead.
    const qsizetype after_ftp = log.lines.indexOf(QStringLiteral("클릭: 다음(FTP 정보 입력 완료)"));
    ASSERT_GE(after_ftp, 0) << log.lines.join(QLatin1Char('\n')).toStdString();
    // The whole tail must match, so an unexpected line fails as well as a missing one. "Plain"
    // leaves one line here, "BothStepsShownLate" three: the extra step, the confirmation, the
    // address book.
    EXPECT_EQ(log.lines.mid(after_ftp + 1),
        c.optional_lines + QStringList { QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)") });
    EXPECT_EQ(sim.state().value(QStringLiteral("entries")).toArray().size(), 1);
    expect_clean();
}

const QStringList both = { QStringLiteral("--extra-step"), QStringLiteral("--confirm-button") };
const QStringList late = { QStringLiteral("--step-delay-ms"), QStringLiteral("1200") };

// With the confirm button alone, the first optional click can be neither made nor ruled out, so it
// runs into its limit, and the second one still clicks. With an extra step alone it is the other
// way round: the first clicks and the second ends as not needed.
INSTANTIATE_TEST_SUITE_P(Consoles, OptionalSteps,
    testing::Values(OptionalStepsCase { "Plain", {}, { not_needed, not_needed }, {} },
        OptionalStepsCase { "PlainShownLate", late, { not_needed, not_needed }, {} },
        OptionalStepsCase { "ExtraStep", { QStringLiteral("--extra-step") }, { clicked, not_needed }, { extra_line } },
        OptionalStepsCase { "ExtraStepShownLate", QStringList { QStringLiteral("--extra-step") } + late,
            { clicked, not_needed }, { extra_line } },
        OptionalStepsCase { "Confirm", { QStringLiteral("--confirm-button") }, { QStringLiteral("timeout"), clicked },
            { confirm_line } },
        OptionalStepsCase { "BothStepsShownLate", both + late, { clicked, clicked }, { extra_line, confirm_line } }),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
} // namespace tavelin::test
