/*
 * Checks the time limit of each step by running a one-item registration on the fake console and
 * reading the limits back from the recorded calls. A table row names its calls by an action and a
 * piece of their text; the test picks out the matching calls, parses the number at their end and
 * counts those with the expected limit. A row may also script a failure, so that the run takes its
 * second way. Calls that match the text with another limit do not fail a row, so two rows can
 * share one query.
 */
#include <optional>
#include <ostream>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "console_fixture.h"

namespace tavelin::test {
namespace {

// One step of a run and the time limit it hands the facility; one test per step, so that a wrong
// limit names its step and a change in the order of the other calls leaves these alone.
struct StepLimit
{
    const char *name;
    QString action; // empty: any action on the query
    QString query; // found anywhere in the recorded call
    std::optional<int> limit; // no value: no limit of its own, the facility's default
    int calls; // calls on the query with that limit in a one-item run
    // The default values here let a row without a scripted failure stop after its count.
    QString failing_action = {}; // a call made to fail first, to reach a second try
    QString failing_query = {};
    friend void PrintTo(const StepLimit &step, std::ostream *os) { *os << step.name; }
};

// Stops before the quoted field name, so it is found in the calls on every field whose selector
// begins this way.
const QString wizard_fields = work + QStringLiteral("요소 input[name=");

// The limit is the number that ends a recorded call, when one was given.
std::optional<int> limit_of(const QString &call)
{
    // The blank in front keeps digits that are part of a longer word from being read as a limit: a
    // call ending in " 8000" gives 8000, one ending in ".cgi" gives no value.
    static const QRegularExpression trailing_number(QStringLiteral(" (\\d+)$"));
    const QRegularExpressionMatch match = trailing_number.match(call);
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

QString limit_text(std::optional<int> limit)
{
    return limit ? QString::number(*limit) : QStringLiteral("the default");
}

class StepLimits : public testing::TestWithParam<StepLimit>
{
};

TEST_P(StepLimits, AreTheConsolesOwn)
{
    const StepLimit &step = GetParam();
    FakeRun run;
    if (!step.failing_query.isEmpty())
        run.console.fail(step.failing_action, step.failing_query);
    // The run has to get through in spite of the scripted failure, or the counts would cover only
    // part of it.
    ASSERT_NO_THROW(run({ make_item(QStringLiteral("스캔")) }));

    int with_limit = 0;
    QStringList on_query;
    for (const QString &call : run.console.calls()) {
        // The blank after the action keeps it from matching a longer action that begins alike.
        if (!call.contains(step.query) || (!step.action.isEmpty() && !call.startsWith(step.action + QLatin1Char(' '))))
            continue;
        on_query << call;
        // Two empty optionals are equal, so a row without a limit counts just the calls that end
        // in no number.
        if (limit_of(call) == step.limit)
            ++with_limit;
    }
    // The message lists every call on the query, so the limit that was really used can be read
    // from it.
    EXPECT_EQ(with_limit, step.calls) << step.name << ": calls on " << step.query.toStdString() << " with "
                                      << limit_text(step.limit).toStdString() << ", among\n"
                                      << on_query.join(QLatin1Char('\n')).toStdString();
}

// Shared by two rows that only the limit tells apart: one call with 2500 ms and three clicks with
// the default.
const QString next = work_button(QStringLiteral("다음으로 이동"));
// Waited for as the sign of readiness and clicked to open the wizard. A missing completion text
// adds one more wait, hence 3 in that row instead of 2.
const QString ready_link = work_link(QStringLiteral("사용자 추가"));
const QString completion_text = work + QStringLiteral("텍스트 /완료/");
// When the click on this fails, the run tries the same words outside the form, with 3000 ms
// instead of 6000.
const QString folder_in_form = work + QStringLiteral("요소 #form_STEP 안의 텍스트 \"폴더 수신처\"");
const QString ftp_radio = work + QStringLiteral("라디오 버튼 \"FTP\"");

// Empty braces in the limit's place stand for the facility's default, in the action's place for
// any action.
INSTANTIATE_TEST_SUITE_P(Run, StepLimits,
    testing::Values(StepLimit { "LoadedSign", QStringLiteral("wait_for_element"),
                        work + QStringLiteral("텍스트 \"완료됨\""), 8000, 1 },
        StepLimit { "ReadinessAfterSignInAndWizard", QStringLiteral("wait_for_element"), ready_link, 25000, 2 },
        StepLimit { "RefreshClick", QStringLiteral("click"), work_link(QStringLiteral("새로 고침")), 8000, 1 },
        StepLimit { "CompletionText", QStringLiteral("wait_for_element"), completion_text, 25000, 1 },
        StepLimit { "ReadinessAfterAMissingCompletionText", QStringLiteral("wait_for_element"), ready_link, 25000, 3,
            QStringLiteral("wait_for_element"), completion_text },
        StepLimit { "SignOutClick", QStringLiteral("click"), header + QStringLiteral("링크 \"로그아웃\""), 8000, 1 },
        StepLimit { "DestinationTypeFirstTry", QStringLiteral("click"), folder_in_form, 6000, 1 },
        StepLimit { "DestinationTypeSecondTry", QStringLiteral("click"),
            work + QStringLiteral("텍스트 \"폴더 수신처\""), 3000, 1, QStringLiteral("click"), folder_in_form },
        StepLimit { "OptionalNextClick", {}, next, 2500, 1 },
        StepLimit { "OptionalConfirmClick", {}, work_button(QStringLiteral("확인")), 2500, 1 },
        StepLimit { "FieldVisibility", QStringLiteral("wait_until_visible"), wizard_fields, 10000, 6 },
        StepLimit { "Navigation", QStringLiteral("navigate"), QStringLiteral("/mainFrame.cgi"), {}, 1 },
        StepLimit { "SignInLink", QStringLiteral("click"), header + QStringLiteral("링크 \"로그인\""), {}, 1 },
        StepLimit {
            "AdministratorId", QStringLiteral("fill"), QStringLiteral("요소 input[name=\"userid_work\"]"), {}, 1 },
        StepLimit { "AdministratorPassword", QStringLiteral("fill"),
            QStringLiteral("요소 input[name=\"password_work\"]"), {}, 1 },
        StepLimit { "SignInSubmit", QStringLiteral("click"), QStringLiteral("click 버튼 \"로그인\""), {}, 1 },
        StepLimit { "DeviceManagementLink", QStringLiteral("click"), work_link(QStringLiteral("장치 관리")), {}, 1 },
        StepLimit { "AddressBookLink", QStringLiteral("click"), work_link(QStringLiteral("주소록")), {}, 1 },
        StepLimit { "WizardOpening", QStringLiteral("click"), ready_link, {}, 1 },
        StepLimit { "NextClicks", QStringLiteral("click"), next, {}, 3 },
        StepLimit { "ProtocolRadio", QStringLiteral("check"), ftp_radio, {}, 1 },
        StepLimit { "ProtocolText", QStringLiteral("click"), work + QStringLiteral("텍스트 \"FTP\"(정확히)"), {}, 1,
            QStringLiteral("check"), ftp_radio },
        StepLimit { "FieldClicks", QStringLiteral("click"), wizard_fields, {}, 6 },
        StepLimit { "FieldFills", QStringLiteral("fill"), wizard_fields, {}, 6 },
        StepLimit { "FieldTabs", QStringLiteral("press"), QStringLiteral("Tab"), {}, 6 },
        StepLimit { "FieldReadBacks", QStringLiteral("read_input_value"), wizard_fields, {}, 6 }),
    [](const testing::TestParamInfo<StepLimit> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavelin::test
