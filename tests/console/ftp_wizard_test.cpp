/*
 * Runs the FTP recipient wizard against a scripted console and checks it from two sides: the
 * operator's log lines and the calls the console recorded. A test first scripts failures or
 * altered read-backs, then starts the whole wizard through add() or a single field through
 * fill_and_verify(); the script has to be in place before the call it affects. Failures are
 * attached to an action plus an element's description, so the description strings at the top must
 * equal, character for character, what the console records. The parameterized suites cover steps
 * whose two tries both fail, the forms a port can take, and the comparison of a field's value
 * after entry.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "automation/page.h"
#include "console/console_failure.h"
#include "console/ftp_wizard.h"
#include "console_fixture.h"

namespace tavelin::test {
namespace {

using automation::AutomationTimeout;

// The first try looks inside #form_STEP and the second anywhere in the work frame. They need
// separate descriptions so that a test can fail one and let the other succeed.
const QString folder_in_form = work + QStringLiteral("요소 #form_STEP 안의 텍스트 \"폴더 수신처\"");
const QString folder_anywhere = work + QStringLiteral("텍스트 \"폴더 수신처\"");
const QString ftp_radio = work + QStringLiteral("라디오 버튼 \"FTP\"");
// Target of the second protocol try: a plain click on the exact text instead of checking the radio
// button.
const QString ftp_text = work + QStringLiteral("텍스트 \"FTP\"(정확히)");
// One description serves four clicks of a wizard pass: after the recipient type, after the name,
// after the FTP details, and an optional one for an extra step. Failing just the optional one
// therefore takes an occurrence number.
const QString next = work_button(QStringLiteral("다음으로 이동"));
const QString confirm = work_button(QStringLiteral("확인"));

class Wizard : public FakePageFixture, public testing::Test
{
protected:
    void add(const RegistrationItem &item) { add_ftp_recipient(work_frame, log, item); }
    // Compares whole entries. A recorded call ends with its time limit when it was given one, so
    // the text without the limit does not match a call that has it.
    bool called(const QString &call) const { return console.calls().contains(call); }
};

TEST_F(Wizard, FirstTriesFailingTakeTheFallbacks)
{
    // One first try times out and the other fails with an error; both kinds must lead to the
    // second try.
    console.fail(QStringLiteral("click"), folder_in_form, FakeConsole::Failure::Timeout);
    console.fail(QStringLiteral("check"), ftp_radio, FakeConsole::Failure::Error);
    add(make_item(QStringLiteral("스캔")));

    // Skips the start line at index 0 and takes the seven lines up to the port field, the first
    // line that proves the wizard went on after the protocol fallback.
    EXPECT_EQ(log.lines.mid(1, 7),
        (QStringList { QStringLiteral("클릭: 사용자 추가"), QStringLiteral("선택: 폴더 수신처(fallback)"),
            QStringLiteral("클릭: 다음(수신처 유형 완료)"), QStringLiteral("✅ 이름(필수) 입력 OK"),
            QStringLiteral("클릭: 다음(이름 완료)"), QStringLiteral("체크: 프로토콜 FTP(fallback)"),
            QStringLiteral("✅ 포트 번호(필수) 입력 OK") }));
    EXPECT_TRUE(called(QStringLiteral("click ") + folder_in_form + QStringLiteral(" 6000")));
    EXPECT_TRUE(called(QStringLiteral("click ") + folder_anywhere + QStringLiteral(" 3000")));
    EXPECT_TRUE(called(QStringLiteral("check ") + ftp_radio)); // no limit of its own
    EXPECT_TRUE(called(QStringLiteral("click ") + ftp_text));
}

struct BothTriesCase
{
    const char *what;
    // Action and element description of each try, in the order the wizard makes them; both get
    // scripted to fail.
    QString first_action, first, second_action, second;
    QString message;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const BothTriesCase &c, std::ostream *os) { *os << c.what; }
};

// Adds only the parameter interface to the fixture. TestWithParam would bring in a second
// testing::Test base beside the one Wizard already has.
class BothTriesFail : public Wizard, public testing::WithParamInterface<BothTriesCase>
{
};

// Once both tries are used up, the step's own Korean message replaces the time-outs, and the
// exception type changes with it: callers see a ConsoleFailure, not an AutomationTimeout.
TEST_P(BothTriesFail, IsAGeneralFailureWithTheKoreanMessageEvenAfterTimeouts)
{
    const BothTriesCase &c = GetParam();
    console.fail(c.first_action, c.first, FakeConsole::Failure::Timeout);
    console.fail(c.second_action, c.second, FakeConsole::Failure::Timeout);
    try {
        add(make_item(QStringLiteral("스캔")));
        // FAIL() records the failure and returns from the test body; it does not throw, so the
        // handlers below do not see it.
        FAIL() << "the wizard succeeded";
    } catch (const AutomationTimeout &) {
        FAIL() << "reported as a time-out";
    } catch (const ConsoleFailure &failure) {
        EXPECT_EQ(failure.message(), c.message);
    }
    // Guards the last() below, which requires a non-empty list.
    ASSERT_FALSE(log.lines.isEmpty());
    // The line marked fallback belongs to a second try that succeeded, so it must not be there
    // when that try failed too.
    EXPECT_FALSE(log.lines.last().contains(QStringLiteral("fallback")));
}

// The lambda makes `what` part of the test's name, where GoogleTest accepts only letters, digits
// and underscores; new cases need a name without blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Wizard, BothTriesFail,
    testing::Values(BothTriesCase { "DestinationType", QStringLiteral("click"), folder_in_form, QStringLiteral("click"),
                        folder_anywhere, QStringLiteral("폴더 수신처 선택 요소를 찾지 못했습니다.") },
        BothTriesCase { "Protocol", QStringLiteral("check"), ftp_radio, QStringLiteral("click"), ftp_text,
            QStringLiteral("프로토콜 FTP 라디오를 찾지 못했습니다.") }),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(Wizard, MissingOptionalStepsWriteNoLineAndTheWizardWaitsForTheAddressBook)
{
    // The 4 means failing from the fourth click on. The first three are the required ones, after
    // recipient type, name and FTP details; failing an earlier one would end the wizard before the
    // optional step.
    console.fail(QStringLiteral("click"), next, FakeConsole::Failure::Timeout, 4);
    console.fail(QStringLiteral("click"), confirm, FakeConsole::Failure::Error);
    add(make_item(QStringLiteral("스캔")));

    // The line for the FTP details is directly followed by the readiness line, so neither failed
    // optional click left anything between them.
    EXPECT_EQ(log.lines.mid(log.lines.size() - 2),
        (QStringList { QStringLiteral("클릭: 다음(FTP 정보 입력 완료)"),
            QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)") }));
    // The wait for the add-user link is what ends the wizard, whether or not the optional clicks
    // found something to press.
    EXPECT_EQ(console.calls().last(),
        QStringLiteral("wait_for_element ") + work_link(QStringLiteral("사용자 추가")) + QStringLiteral(" 25000"));
}

// Here the optional clicks do not fail but end early, because the condition handed over with them
// already holds. The log must look the same as when they fail.
TEST_F(Wizard, OptionalStepsEndWithoutALineOnceTheAddressBookIsBackAndNoWizardPageIsShown)
{
    // Again the fourth click on this button, the optional one; the three required clicks go
    // through normally.
    console.not_needed(next, 4);
    console.not_needed(confirm);
    add(make_item(QStringLiteral("스캔")));

    EXPECT_EQ(log.lines.mid(log.lines.size() - 2),
        (QStringList { QStringLiteral("클릭: 다음(FTP 정보 입력 완료)"),
            QStringLiteral("주소록 준비 완료(사용자 추가 링크 확인)") }));
    // The condition has two halves: the add-user link is visible, and the step form, the next
    // button and the "처리 중" (processing) text are not. The second half keeps a link that shows
    // while a wizard page is still up from ending the step too soon.
    const QString wizard_over = QStringLiteral("링크 \"사용자 추가\"가 보임, 보이지 않음: 요소 #form_STEP, "
                                               "버튼 \"다음으로 이동\", 텍스트 \"처리 중\"");
    EXPECT_EQ(console.unless_of(next), wizard_over);
    EXPECT_EQ(console.unless_of(confirm), wizard_over);
    // Both clicks are still attempted, each limited to 2500, and in this order: next, confirm,
    // then the readiness wait.
    EXPECT_EQ(console.calls().mid(console.calls().size() - 3),
        (QStringList { QStringLiteral("click ") + next + QStringLiteral(" 2500"),
            QStringLiteral("click ") + confirm + QStringLiteral(" 2500"),
            QStringLiteral("wait_for_element ") + work_link(QStringLiteral("사용자 추가"))
                + QStringLiteral(" 25000") }));
}

// A field that does not appear has no second try, so the time-out leaves the wizard as it is, with
// its facts intact, unlike the two-try steps above. Another exception type would escape the
// handler and fail the test.
TEST_F(Wizard, FailuresOfTheWizardsOwnStepsPassThroughInTheirKind)
{
    console.fail(QStringLiteral("wait_until_visible"), server_field, FakeConsole::Failure::Timeout);
    try {
        add(make_item(QStringLiteral("스캔")));
        FAIL() << "the wizard succeeded";
    } catch (const AutomationTimeout &timeout) {
        // 10000 is the limit the wizard gives each field to become visible, and the target is the
        // element's description.
        EXPECT_EQ(timeout.facts().limit_ms, 10000);
        EXPECT_EQ(timeout.facts().target, server_field);
    }
    ASSERT_FALSE(log.lines.isEmpty());
    // The port is entered before the server, so its line is the last one written when the server
    // field does not show up.
    EXPECT_EQ(log.lines.last(), QStringLiteral("✅ 포트 번호(필수) 입력 OK"));
}

// A port travels two ways: the operator sees it as it was given, while the console's field
// receives a normalized decimal form.
struct PortCase
{
    const char *what;
    // Holds either a PortNumber with its digits or a plain text; the cases below build it from
    // both.
    PortValue port;
    QString shown; // in the start line
    QString entered; // into the port field
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const PortCase &c, std::ostream *os) { *os << c.what; }
};

class PortField : public Wizard, public testing::WithParamInterface<PortCase>
{
};

TEST_P(PortField, ShowsThePortAsGivenAndEntersItsDecimalForm)
{
    const PortCase &c = GetParam();
    add(make_item(QStringLiteral("스캔"), c.port));
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_EQ(log.lines.first(),
        QStringLiteral("등록 시작(FTP): 이름='스캔', 서버='192.0.2.10:%1', 유저='scanner'").arg(c.shown));
    // The two-argument arg() fills both places in one pass, so text inside the field's description
    // is not taken for a placeholder. On failure all recorded calls are printed.
    EXPECT_TRUE(console.calls().contains(QStringLiteral("fill %1 = '%2'").arg(port_field, c.entered)))
        << console.calls().join(QLatin1Char('\n')).toStdString();
}

// Too long for a 64-bit integer, which ends at 20 digits, so a conversion through a built-in
// integer type would not give these digits back.
const QString thirty_digits = QStringLiteral("123456789012345678901234567890");

// Normalizing drops a plus sign and leading zeros, keeps a minus and turns full-width digits into
// ASCII: "+２１" is entered as 21, "-021" as -21. Zero loses its sign, so "-0" becomes 0. "-000"
// followed by the thirty digits keeps the minus and all thirty digits. The start line repeats the
// given text in every one of these cases.
INSTANTIATE_TEST_SUITE_P(Wizard, PortField,
    testing::Values(
        PortCase { "Number", PortNumber { QStringLiteral("21") }, QStringLiteral("21"), QStringLiteral("21") },
        PortCase { "Plus", QStringLiteral("+21"), QStringLiteral("+21"), QStringLiteral("21") },
        PortCase { "Minus", QStringLiteral("-21"), QStringLiteral("-21"), QStringLiteral("-21") },
        PortCase { "MinusLeadingZero", QStringLiteral("-021"), QStringLiteral("-021"), QStringLiteral("-21") },
        PortCase { "MinusZero", QStringLiteral("-0"), QStringLiteral("-0"), QStringLiteral("0") },
        PortCase { "FullWidthSigned", QStringLiteral("+２１"), QStringLiteral("+２１"), QStringLiteral("21") },
        PortCase { "ThirtyDigitNumber", PortNumber { thirty_digits }, thirty_digits, thirty_digits },
        PortCase { "ThirtyDigitText", QStringLiteral("-000") + thirty_digits, QStringLiteral("-000") + thirty_digits,
            QStringLiteral("-") + thirty_digits }),
    [](const auto &info) { return std::string(info.param.what); });

struct MismatchCase
{
    const char *name;
    QString label;
    QString input_name;
    QString value;
    // Receives the value that was filled in and returns what the field reports when it is read
    // afterwards.
    std::function<QString(const QString &)> read_back;
    QString message; // empty: the field passes
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const MismatchCase &c, std::ostream *os) { *os << c.name; }
};

class FillAndVerify : public Wizard, public testing::WithParamInterface<MismatchCase>
{
};

// One body serves passing and failing cases. A passing case that throws is caught too, because its
// empty message differs from the exception's text.
TEST_P(FillAndVerify, ComparesTrimmedAndHidesPasswords)
{
    const MismatchCase &c = GetParam();
    // Keyed by the description of the same input that is looked up by its name attribute below; if
    // the two differed, the altered value would not reach the check.
    console.read_back(work_input(c.input_name), c.read_back);
    const automation::ElementReference field
        = work_frame.css(QStringLiteral("input[name=\"%1\"]").arg(c.input_name)).first();
    try {
        fill_and_verify(field, c.value, log, c.label);
        EXPECT_TRUE(c.message.isEmpty()) << "passed";
        // Success writes exactly one line. On a mismatch the log stays empty and the exception
        // alone carries the news.
        EXPECT_EQ(log.lines, QStringList { QStringLiteral("✅ %1 입력 OK").arg(c.label) });
    } catch (const ConsoleFailure &failure) {
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_TRUE(log.lines.isEmpty());
    }
}

// Stands for a page that clears the field; it ignores what was filled in.
QString emptied(const QString &)
{
    return {};
}

INSTANTIATE_TEST_SUITE_P(Wizard, FillAndVerify,
    testing::Values(
        MismatchCase { "NameEmptied", QStringLiteral("이름(필수)"), QStringLiteral("entryNameIn"),
            QStringLiteral("스캔"), emptied, QStringLiteral("이름(필수) 입력 실패. 현재값='' 기대='스캔'") },
        MismatchCase { "ServerChangedAtBothEnds", QStringLiteral("서버 이름(필수)"),
            QStringLiteral("folderServerNameIn"), QStringLiteral(" 192.0.2.10"),
            [](const QString &) { return QStringLiteral("192.0.2.1 "); },
            QStringLiteral("서버 이름(필수) 입력 실패. 현재값='192.0.2.1 ' 기대=' 192.0.2.10'") },
        MismatchCase { "AccountLowerCased", QStringLiteral("로그인 사용자 이름"),
            QStringLiteral("folderAuthUserNameIn"), QStringLiteral("Scanner"),
            [](const QString &v) { return v.toLower(); },
            QStringLiteral("로그인 사용자 이름 입력 실패. 현재값='scanner' 기대='Scanner'") },
        MismatchCase { "ControlsFromTheConsoleShownEscaped", QStringLiteral("이름(필수)"),
            QStringLiteral("entryNameIn"), QStringLiteral("X"),
            [](const QString &) {
                return QStringLiteral("X\x1b[2J\x1b]0;t\x07\u2028[10:00:00] ✅ 전체 완료\u202e\x7f\u009b\t");
            },
            QStringLiteral("이름(필수) 입력 실패. 현재값='X\\x1b[2J\\x1b]0;t\\x07\\u2028[10:00:00] ✅ 전체 완료"
                           "\\u202e\\x7f\\x9b\\x09' 기대='X'") },
        // A page can hand back a value of any length; the message keeps 300 characters of it.
        MismatchCase { "AHundredKilobyteValueIsCut", QStringLiteral("이름(필수)"), QStringLiteral("entryNameIn"),
            QStringLiteral("X"), [](const QString &) { return QString(100000, u'가'); },
            QStringLiteral("이름(필수) 입력 실패. 현재값='%1…(99700자 생략)' 기대='X'").arg(QString(300, u'가')) },
        MismatchCase { "PasswordEmptied", QStringLiteral("로그인 암호"), QStringLiteral("wk_folderPasswordIn"),
            QStringLiteral("s3cret"), emptied, QStringLiteral("로그인 암호 입력 실패.") },
        MismatchCase { "PasswordConfirmationDiffers", QStringLiteral("로그인 암호 확인"),
            QStringLiteral("wk_folderPasswordConfirmIn"), QStringLiteral("s3cret"),
            [](const QString &) { return QStringLiteral("other"); }, QStringLiteral("로그인 암호 확인 입력 실패.") },
        MismatchCase { "NameTrimmedByTheConsole", QStringLiteral("이름(필수)"), QStringLiteral("entryNameIn"),
            QStringLiteral(" 스캔\u3000"), [](const QString &v) { return v.trimmed(); }, {} },
        MismatchCase { "NameWithBlanksAdded", QStringLiteral("이름(필수)"), QStringLiteral("entryNameIn"),
            QStringLiteral("스캔"),
            [](const QString &v) { return QStringLiteral("\u00a0") + v + QStringLiteral("\t"); }, {} },
        MismatchCase { "EmptyPassword", QStringLiteral("로그인 암호"), QStringLiteral("wk_folderPasswordIn"), QString(),
            emptied, {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Wizard, UnreadableFieldCountsAsEmptyAndFailedTabIsIgnored)
{
    // Tab moves the focus out of the field before the value is read back. If that key press fails,
    // the read and the comparison still take place.
    console.fail(QStringLiteral("press"), QStringLiteral("Tab"), FakeConsole::Failure::Error);
    console.fail(QStringLiteral("read_input_value"), name_field, FakeConsole::Failure::Error);
    const automation::ElementReference field = work_frame.css(QStringLiteral("input[name=\"entryNameIn\"]")).first();

    // An unreadable field counts as '', which equals the expected empty value, so the same read
    // error passes here and fails below where '스캔' is expected.
    EXPECT_NO_THROW(fill_and_verify(field, QString(), log, QStringLiteral("이름(필수)")));
    try {
        fill_and_verify(field, QStringLiteral("스캔"), log, QStringLiteral("이름(필수)"));
        FAIL() << "passed";
    } catch (const ConsoleFailure &failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("이름(필수) 입력 실패. 현재값='' 기대='스캔'"));
    }
}

} // namespace
} // namespace tavelin::test
