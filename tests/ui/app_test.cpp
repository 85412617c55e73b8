/*
 * Drives the main window through a fixture that supplies the printer list, records each
 * registration request in window.calls and lets a test script the run through run_behaviour. A
 * test fills the rows, clicks the run button and then compares three things: the recorded
 * requests, the message boxes a BoxWatcher collected, and the lines in the log pane. The tests
 * cover start-up and refresh of the printer list, input checks, successful and failing runs, and
 * input that arrives while a run is under way.
 */
#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "automation/automation_error.h"
#include "box_watcher.h"
#include "console/console_failure.h"
#include "ui/destination_table.h"
#include "window_fixture.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::queue_click;
using test::queue_space_key;

const QStringList run_header { u"========== 실행 시작(FTP) =========="_s, u"대상 프린터: 10.0.0.9"_s,
    u"등록 인원: 2명"_s };

// Two complete destinations in the window, the start-up row and one added.
void fill_two_rows(App &app)
{
    // Fields not set here keep what the table put in them, such as the first row's server and both
    // accounts. The second port is typed in full-width digits on purpose, to be normalised by the
    // window.
    DestinationTable &table = *app.table();
    table.add_button()->click();
    table.rows()[0].name->setText(u"스캔 1층"_s);
    table.rows()[0].pw->setText(u"ftp pw"_s);
    table.rows()[0].pw_confirm->setText(u"ftp pw"_s);
    table.rows()[1].name->setText(u"스캔 2층"_s);
    table.rows()[1].host->setText(u"192.0.2.30"_s);
    table.rows()[1].port->setText(u"２１"_s);
}

// A click as the platform stamps it, delivered at once.
void stamped_click(QWidget *widget, quint64 time)
{
    // sendEvent() delivers before it returns and does not take ownership, so the events can live
    // on the stack. A run started by the release is therefore over when this function returns.
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(time);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(time + 1);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(App, StartsWithTheFallbackPrinterWhenNoPortIsInstalled)
{
    test::WindowFixture window;
    App &app = window.app();
    EXPECT_EQ(app.windowTitle(), u"Tavelin (다중)"_s);
    EXPECT_EQ(app.size(), QSize(1200, 720));
    // Neither limit equals the starting size, so the window can be made lower and wider than it
    // opens.
    EXPECT_LT(app.minimumHeight(), 720);
    EXPECT_GT(app.maximumSize().width(), 1200);
    // The version from CMake's project, as the command line and the installer show it.
    const QList<QLabel *> labels = app.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
        [](const QLabel *label) { return label->text().endsWith(QStringLiteral(" " TAVELIN_VERSION)); }));

    EXPECT_EQ(app.ip_cb()->count(), 1);
    EXPECT_EQ(app.ip_cb()->currentText(), App::fallback_printer_ip);
    EXPECT_EQ(app.ip_var(), App::fallback_printer_ip);
    EXPECT_FALSE(app.ip_cb()->isEditable());
    // The fixed address is said to be one: the list's line stays, the next one and the tooltip say why.
    const QString fallback_said
        = u"설치된 프린터 포트가 없어 기본 주소(192.168.0.250)를 넣었습니다. 다른 프린터는 주소를 확인한 뒤 고르세요."_s;
    EXPECT_EQ(window.pane_messages(), (QStringList { u"IP 목록 로드: "_s + App::fallback_printer_ip, fallback_said }));
    EXPECT_EQ(app.ip_cb()->toolTip(), fallback_said);
    EXPECT_TRUE(app.log_text()->isReadOnly());

    EXPECT_EQ(app.admin_id_field()->text(), u"admin"_s);
    app.admin_pw_field()->setText(u"관리자"_s);
    // Three characters typed show as three asterisks, so the password is masked on screen.
    EXPECT_EQ(app.admin_pw_field()->displayText(), u"***"_s);
    EXPECT_TRUE(app.headful_check()->isChecked());
}

TEST(App, RefreshKeepsTheChoiceMade)
{
    test::WindowFixture window({ u"10.0.0.10"_s, u"10.0.0.9"_s });
    App &app = window.app();
    EXPECT_EQ(app.ip_var(), u"10.0.0.10"_s);
    EXPECT_EQ(window.pane_messages(), QStringList { u"IP 목록 로드: 10.0.0.10, 10.0.0.9"_s });
    EXPECT_TRUE(app.ip_cb()->toolTip().isEmpty());

    // Picks the second address, which the refreshed list holds in third place: the choice has to
    // be kept by address, not by position.
    app.ip_cb()->setCurrentIndex(1);
    window.printer_ips = { u"10.0.0.1"_s, u"10.0.0.10"_s, u"10.0.0.9"_s };
    app.refresh_button()->click();
    EXPECT_EQ(app.ip_cb()->count(), 3);
    EXPECT_EQ(app.ip_var(), u"10.0.0.9"_s);
    EXPECT_EQ(app.ip_cb()->currentText(), u"10.0.0.9"_s);
    ASSERT_FALSE(window.pane_messages().isEmpty());
    EXPECT_EQ(window.pane_messages().last(), u"IP 목록 로드: 10.0.0.1, 10.0.0.10, 10.0.0.9"_s);

    // A choice the new list no longer holds stays the choice; the empty list gives the fallback.
    window.printer_ips = {};
    app.refresh_button()->click();
    // The list has only the fallback now, so nothing in it is selected. The choice lives on in
    // ip_var(), and the placeholder shows it to the operator.
    EXPECT_EQ(app.ip_var(), u"10.0.0.9"_s);
    EXPECT_EQ(app.ip_cb()->currentText(), QString());
    EXPECT_EQ(app.ip_cb()->placeholderText(), u"10.0.0.9"_s);
    EXPECT_EQ(app.ip_cb()->itemText(0), App::fallback_printer_ip);
    // The list's line is the last but one, because the explanation of the fallback address follows
    // it.
    EXPECT_EQ(window.pane_messages().value(window.pane_messages().size() - 2),
        u"IP 목록 로드: "_s + App::fallback_printer_ip);
    EXPECT_FALSE(app.ip_cb()->toolTip().isEmpty());
}

// One way to spoil the input: `edit` changes a freshly opened window, and `message` is the exact
// text the box must then show.
struct InputCase
{
    const char *name;
    const char *what;
    std::function<void(App &)> edit;
    QString message;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const InputCase &c, std::ostream *os) { *os << c.name; }
};

class InputChecks : public testing::TestWithParam<InputCase>
{
};

TEST_P(InputChecks, ShowOnlyTheFirstProblemAndRunNothing)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    GetParam().edit(app);
    // Taken after the edit and before the click, so that the comparison at the end covers just
    // what the click adds.
    const QStringList before = window.pane_messages();

    // The box opens and is answered within click(), so the watcher has to exist before it.
    test::BoxWatcher watcher;
    app.run_button()->click();
    ASSERT_EQ(watcher.boxes.size(), 1u) << GetParam().what;
    EXPECT_EQ(watcher.boxes[0].title, u"오류"_s);
    EXPECT_EQ(watcher.boxes[0].text, GetParam().message) << GetParam().what;
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.boxes[0].buttons, QStringList { u"확인"_s }); // Qt's own Korean button text
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(window.pane_messages(), before); // input problems are not logged
}

// Cases that do not call fill_two_rows() start from the single pre-filled row, which has no name.
// The blank ID case thus holds two problems, and its message shows that the ID is checked first.
// The ideographic space U+3000 counts as blank there.
INSTANTIATE_TEST_SUITE_P(Cases, InputChecks,
    testing::Values(InputCase { "BlankAdministratorId", "blank administrator ID",
                        [](App &app) { app.admin_id_field()->setText(u"  \u3000"_s); }, u"관리자 ID를 입력하세요."_s },
        InputCase { "NoRowCollected", "no row collected",
            [](App &app) {
                // With name, server and account all empty, the row is skipped rather than reported
                // as incomplete, which leaves nothing to register.
                app.table()->rows()[0].host->clear();
                app.table()->rows()[0].user->clear();
            },
            u"등록할 항목을 1개 이상 입력하세요."_s },
        InputCase { "PrefilledRowUnchanged", "the pre-filled row unchanged", [](App &) {},
            u"이름(필수)이 비어있는 항목이 있습니다."_s },
        InputCase { "NoServer", "no server",
            [](App &app) {
                fill_two_rows(app);
                // A lone blank counts as empty, yet the row is still collected, as its name and
                // account are filled.
                app.table()->rows()[1].host->setText(u" "_s);
            },
            u"FTP 서버(필수)가 비어있는 항목이 있습니다."_s },
        InputCase { "PortWithALetter", "port 2l",
            [](App &app) {
                fill_two_rows(app);
                // The second character is a small letter L, which looks like a 1; the message
                // quotes the text back so the operator can spot it.
                app.table()->rows()[1].port->setText(u"2l"_s);
            },
            u"포트 번호가 숫자가 아닙니다: 2l"_s },
        InputCase { "PortEmptied", "port emptied",
            [](App &app) {
                fill_two_rows(app);
                // An emptied port is an error and gets no default, so the message ends right after
                // the colon.
                app.table()->rows()[0].port->clear();
            },
            u"포트 번호가 숫자가 아닙니다: "_s },
        InputCase { "NoAccount", "no account",
            [](App &app) {
                fill_two_rows(app);
                app.table()->rows()[1].user->clear();
            },
            u"계정(로그인 사용자 이름)이 비어있는 항목이 있습니다."_s },
        InputCase { "ConfirmationDiffersByATrailingBlank", "confirmation differs by a trailing blank",
            [](App &app) {
                fill_two_rows(app);
                // The port is odd too, but the expected message is about the passwords: a minus
                // sign does not bring up the port message first.
                app.table()->rows()[1].port->setText(u"-21"_s);
                app.table()->rows()[1].pw->setText(u"x"_s);
                // Passwords are compared exactly, so "x" and "x " differ although blanks around
                // other fields are ignored.
                app.table()->rows()[1].pw_confirm->setText(u"x "_s);
            },
            u"암호/암호확인이 다릅니다: 스캔 2층"_s }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(App, RunSucceedsAndCanBeRepeatedWithTheSameRows)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_two_rows(app);
    // The blanks around the ID are to be trimmed, while those around the password belong to it and
    // must reach the request unchanged.
    app.admin_id_field()->setText(u" admin2 "_s);
    app.admin_pw_field()->setText(u" 비밀 "_s);
    app.headful_check()->setChecked(false);
    bool box_during_run = false;
    window.run_behaviour = [&](ProgressLog &log, RunProgress &) {
        log.log(u"단계"_s);
        // Looks for an open box from inside the run, since one shown and closed before the end
        // would leave no other trace here.
        box_during_run = box_during_run || QApplication::activeModalWidget() != nullptr;
    };

    test::BoxWatcher watcher;
    app.run_button()->click();
    ASSERT_EQ(window.calls.size(), 1u);
    // A copy, so that it can still be compared after the second run has added its own request to
    // window.calls.
    const RegistrationRequest call = window.calls[0];
    EXPECT_EQ(call.sign_in, (SignIn { u"10.0.0.9"_s, u"admin2"_s, u" 비밀 "_s }));
    EXPECT_FALSE(call.headful);
    ASSERT_EQ(call.items.size(), 2u);
    // The full-width "２１" from the row arrives as plain "21".
    EXPECT_EQ(call.items[1].port, PortValue(PortNumber { u"21"_s }));
    EXPECT_FALSE(box_during_run);

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"완료"_s);
    EXPECT_EQ(watcher.boxes[0].text, u"FTP 등록 완료!\n프린터: 10.0.0.9\n인원: 2명\n로그아웃까지 완료"_s);
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
    QStringList one_run = run_header;
    one_run << u"단계"_s << u"✅ 전체 완료 (로그아웃 포함)"_s << u"결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 0"_s
            << u"소요 0초"_s;
    EXPECT_EQ(window.pane_messages(), QStringList { u"IP 목록 로드: 10.0.0.9"_s } + one_run);

    // The rows now show "등록됨": the same rows again are asked about first (the watcher goes on).
    app.run_button()->click();
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_EQ(window.calls[1].items, call.items);
    // One box from the first run, then the question, then the second run's completion box. The
    // question sits at index 1, and the second request shows that it was answered with "계속".
    ASSERT_EQ(watcher.boxes.size(), 3u);
    EXPECT_EQ(watcher.boxes[1].title, u"다시 등록"_s);
    EXPECT_EQ(watcher.boxes[1].text,
        u"10.0.0.9에 이미 등록된 행이 2개 있습니다. 다시 등록하면 프린터에 같은 항목이 하나 더 생깁니다. 계속할까요?"_s);
    EXPECT_EQ(watcher.boxes[1].buttons, (QStringList { u"계속"_s, u"취소"_s }));
    // The question itself leaves no line in the pane: the second run's lines follow directly on
    // the first's.
    EXPECT_EQ(window.pane_messages(), QStringList { u"IP 목록 로드: 10.0.0.9"_s } + one_run + one_run);
}

// One way for a run to fail: `raise` throws from inside the run, and the other fields hold what
// the box and the pane must then show.
struct FailureCase
{
    const char *name;
    const char *what;
    std::function<void()> raise;
    QString title;
    QString box_text;
    QString last_line;
    QString hint = {}; // a "주의:" line the run logged about its failure
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class RunFailures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(RunFailures, AreLoggedAndShownInTheirBox)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_two_rows(app);
    window.run_behaviour = [&](ProgressLog &log, RunProgress &progress) {
        log.log(u"로그인 중"_s);
        if (!GetParam().hint.isEmpty()) {
            log.log(GetParam().hint);
            // The hint goes two ways: the log call puts it in the pane, and the note to the
            // progress object puts it at the top of the box.
            progress.note_hint(GetParam().hint);
        }
        GetParam().raise();
    };

    test::BoxWatcher watcher;
    app.run_button()->click();
    // The exception comes before any row is dealt with, so both rows count as not attempted and
    // none as failed.
    const QString result = u"결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 2"_s;
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, GetParam().title);
    // The operator's reason first, then the box's own lead line and the failure, then the result.
    const QString hint = GetParam().hint.isEmpty() ? QString() : GetParam().hint + u"\n\n"_s;
    EXPECT_EQ(watcher.boxes[0].text, hint + GetParam().box_text + u"\n\n"_s + result);
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    QStringList expected { u"IP 목록 로드: 10.0.0.9"_s };
    expected << run_header << u"로그인 중"_s;
    if (!GetParam().hint.isEmpty())
        expected << GetParam().hint;
    // The failure line takes the place of the success line; the result and the elapsed time are
    // logged after a failure as well.
    expected << GetParam().last_line << result << u"소요 0초"_s;
    EXPECT_EQ(window.pane_messages(), expected);

    // The window is usable again: input reaches it once more.
    queue_click(app.table()->add_button());
    // The click is only queued, so it takes effect in this pass of the event loop and brings the
    // table from two rows to three.
    QCoreApplication::processEvents();
    EXPECT_EQ(app.table()->rows().size(), 3u);
}

// A time-out has a title and a lead line of its own. The program's and the facility's failures
// share the title "오류" and show their message without a lead line. The signed-out case is the one
// with a hint.
INSTANTIATE_TEST_SUITE_P(Cases, RunFailures,
    testing::Values(
        FailureCase { "Timeout", "time-out",
            [] { throw automation::AutomationTimeout(u"링크 \"사용자 추가\"가 25초 안에 나타나지 않았습니다."_s); },
            u"타임아웃"_s,
            u"화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n링크 \"사용자 추가\"가 25초 안에 나타나지 않았습니다."_s,
            u"❌ 타임아웃: 링크 \"사용자 추가\"가 25초 안에 나타나지 않았습니다."_s },
        FailureCase { "SignedOutTimeout", "time-out of a console still signed out",
            [] { throw automation::AutomationTimeout(u"링크 \"장치 관리\"가 30초 안에 나타나지 않았습니다."_s); },
            u"타임아웃"_s,
            u"화면 로딩/요소 탐색 시간이 초과됐습니다.\n\n링크 \"장치 관리\"가 30초 안에 나타나지 않았습니다."_s,
            u"❌ 타임아웃: 링크 \"장치 관리\"가 30초 안에 나타나지 않았습니다."_s,
            u"주의: 로그인되지 않았습니다. 관리자 ID/PW를 확인하세요."_s },
        FailureCase { "ProgramFailure", "the program's own failure",
            [] { throw ConsoleFailure(u"주소록 화면으로 이동하지 못했습니다."_s); }, u"오류"_s,
            u"주소록 화면으로 이동하지 못했습니다."_s, u"❌ 오류: 주소록 화면으로 이동하지 못했습니다."_s },
        FailureCase { "FacilityFailure", "the facility's failure",
            [] { throw automation::AutomationError(u"클릭 작업을 하지 못했습니다: 페이지가 닫혔습니다"_s); }, u"오류"_s,
            u"클릭 작업을 하지 못했습니다: 페이지가 닫혔습니다"_s,
            u"❌ 오류: 클릭 작업을 하지 못했습니다: 페이지가 닫혔습니다"_s }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(App, InputMadeDuringARunIsDroppedNotReplayed)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_two_rows(app);
    window.run_behaviour = [&](ProgressLog &log, RunProgress &) {
        // Clicks and keys while the run is under way, some handled during it, some still queued at its end.
        queue_click(app.run_button());
        queue_space_key(app.run_button());
        queue_click(app.table()->add_button());
        // Parts the two batches: the events above are already waiting when this call runs, while
        // those below are queued after the run's last log call.
        log.log(u"등록 중"_s);
        queue_click(app.run_button());
        queue_click(app.table()->add_button());
        app.run_button()->setFocus();
        queue_space_key(app.run_button());
    };

    test::BoxWatcher watcher;
    app.run_button()->click();
    // Gives anything left in the queue its chance to act. A click or key that survived would start
    // a second run or add a third row before the counts below are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(app.table()->rows().size(), 2u);

    // Afterwards the same button works again, once per press (asking first about the rows registered).
    window.run_behaviour = nullptr;
    queue_click(app.run_button());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls.size(), 2u);
    // The first run's box, the question about the registered rows and the second run's box make
    // three.
    EXPECT_EQ(watcher.boxes.size(), 3u);
}

// Some platforms (X11 with the GLib event loop) hand out input held back during a run only when the
// next window-system event arrives, after the run's drain: its time stamp still gives it away.
TEST(App, InputStampedDuringARunIsDroppedWhenHandedOutAfterIt)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_two_rows(app);
    // The run must really last this long, because the clicks below are stamped 150 and 200 ms
    // after the one that starts it and have to fall inside it.
    window.run_behaviour
        = [](ProgressLog &, RunProgress &) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    test::BoxWatcher watcher;

    // An arbitrary base in milliseconds; the test works with the offsets from it.
    constexpr quint64 pressed_at = 5'000'000;
    stamped_click(app.run_button(), pressed_at);
    ASSERT_EQ(window.calls.size(), 1u);
    ASSERT_EQ(watcher.boxes.size(), 1u);

    // Delivered after the run has ended, but stamped 5,000,150, which lies within the 300 ms that
    // followed the press at 5,000,000. It must not start a run, nor may the next click add a row.
    stamped_click(app.run_button(), pressed_at + 150); // made while the run was under way
    stamped_click(app.table()->add_button(), pressed_at + 200);
    EXPECT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(app.table()->rows().size(), 2u);

    stamped_click(app.run_button(), pressed_at + 60'000); // a minute later
    EXPECT_EQ(window.calls.size(), 2u);
    // The click before started another run of 300 ms at 5,060,000. This one is stamped 1,000 ms
    // after it, well past that sleep, so it counts as new input and adds the third row.
    stamped_click(app.table()->add_button(), pressed_at + 61'000);
    EXPECT_EQ(app.table()->rows().size(), 3u);
}

} // namespace
} // namespace tavelin
