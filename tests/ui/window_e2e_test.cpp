#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/app.h"
#include "box_watcher.h"
#include "cdp/cdp_automation.h"
#include "console-sim/console_sim_server.h"
#include "console-sim/sim_state_client.h"
#include "host/system_browser.h"
#include "isolated_runs.h"
#include "ui/destination_table.h"
#include "ui/display_work.h"
#include "ui/failure_screenshot_dialog.h"
#include "window_fixture.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

// ASCII as key presses, Hangul as a Korean input method commits it.
void type_into(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(field, QString(ch));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QCoreApplication::sendEvent(field, &commit);
        }
    }
    ASSERT_EQ(field->text(), text);
}

// `count` rows, the start-up one among them, named "스캔 1층", "스캔 2층", ...; the rest as a new row has it.
void name_rows(DestinationTable &table, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            table.add_row();
        table.rows()[i].name->setText(u"스캔 %1층"_s.arg(i + 1));
    }
}

// The whole window against the printer-console simulator on 127.0.0.1, through the product's run and
// headless Chromium (kept to loopback): rows typed into the fields, the run button pressed, the outcome in its box.
TEST(WindowEndToEnd, RegistersTypedRowsOnTheSimulator)
{
    sim::SimOptions options;
    options.admin_password = "관리자암호";
    sim::ConsoleSimServer simulator(options);
    const int port = simulator.start();
    ASSERT_GT(port, 0);
    const QString printer = u"127.0.0.1:%1"_s.arg(port);

    App app([&] { return QStringList { printer }; }, test::isolated_runs(process_display_work).register_items);
    app.show();
    ASSERT_EQ(app.ip_var(), printer);

    type_into(app.admin_pw_field(), u"관리자암호"_s);
    QTest::mouseClick(app.headful_check(), Qt::LeftButton);
    ASSERT_FALSE(app.headful_check()->isChecked());
    QTest::mouseClick(app.table()->add_button(), Qt::LeftButton);
    const std::vector<DestinationRow> &rows = app.table()->rows();
    ASSERT_EQ(rows.size(), 2u);
    type_into(rows[0].name, u"스캔 1층"_s);
    type_into(rows[0].host, u"192.0.2.40"_s);
    type_into(rows[0].pw, u"pw one"_s);
    type_into(rows[0].pw_confirm, u"pw one"_s);
    type_into(rows[1].name, u"스캔 2층"_s);
    type_into(rows[1].host, u"192.0.2.41"_s);
    type_into(rows[1].port, u"021"_s);
    type_into(rows[1].user, u"scanner"_s);

    test::BoxWatcher watcher;
    QTest::mouseClick(app.run_button(), Qt::LeftButton);

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"완료"_s) << watcher.boxes[0].text.toStdString();
    EXPECT_EQ(watcher.boxes[0].text, u"FTP 등록 완료!\n프린터: %1\n인원: 2명\n로그아웃까지 완료"_s.arg(printer));

    const QJsonObject state = sim::fetch_sim_state(port).value_or(QJsonObject());
    simulator.stop();
    const QJsonArray entries = state.value(u"entries"_s).toArray();
    ASSERT_EQ(entries.size(), 2);
    const auto entry = [&](int i, const QString &key) { return entries[i].toObject().value(key).toString(); };
    EXPECT_EQ(entry(0, u"name"_s), u"스캔 1층"_s);
    EXPECT_EQ(entry(0, u"server"_s), u"192.0.2.40"_s);
    EXPECT_EQ(entry(0, u"port"_s), u"21"_s);
    EXPECT_EQ(entry(0, u"account"_s), u"anonymous"_s);
    EXPECT_EQ(entry(0, u"password"_s), u"pw one"_s);
    EXPECT_EQ(entry(0, u"confirmation"_s), u"pw one"_s);
    EXPECT_EQ(entry(1, u"name"_s), u"스캔 2층"_s);
    EXPECT_EQ(entry(1, u"port"_s), u"21"_s);
    EXPECT_EQ(entry(1, u"account"_s), u"scanner"_s);
    EXPECT_EQ(entry(1, u"password"_s), QString());
    EXPECT_EQ(state.value(u"sign_outs"_s).toInt(), 1);

    // The log pane saw the whole run, and no password reached it.
    const QString pane = app.log_text()->toPlainText();
    EXPECT_TRUE(pane.contains(u"✅ 전체 완료 (로그아웃 포함)"_s));
    EXPECT_FALSE(pane.contains(u"관리자암호"_s));
    EXPECT_FALSE(pane.contains(u"pw one"_s));
}

// The second of three destinations is rejected by the console; the engine's default limit is short
// here, so that the wizard's fallbacks run out quickly.
TEST(WindowEndToEnd, RunThatFailsMidwayShowsEachRowsStatus)
{
    sim::SimOptions options;
    options.extra_step = true;
    options.confirm_button = true;
    options.fail_at_item = 2;
    sim::ConsoleSimServer simulator(options);
    const int port = simulator.start();
    ASSERT_GT(port, 0);
    const QString printer = u"127.0.0.1:%1"_s.arg(port);

    App app([&] { return QStringList { printer }; }, test::isolated_runs(process_display_work, 3000).register_items);
    app.show();
    app.headful_check()->setChecked(false);
    DestinationTable &table = *app.table();
    table.add_row();
    table.add_row();
    for (std::size_t i = 0; i < 3; ++i) {
        table.rows()[i].name->setText(u"스캔 %1층"_s.arg(i + 1));
        table.rows()[i].host->setText(u"192.0.2.%1"_s.arg(50 + i));
    }

    // The operator opens what the console showed, closes it, then closes the box that comes back.
    QStringList boxes;
    QPixmap picture;
    QTimer operator_hand;
    QObject::connect(&operator_hand, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<FailureScreenshotDialog *>(modal)) {
            picture = dialog->picture();
            dialog->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->windowTitle() + u"\n"_s + box->text();
            const QString wanted = boxes.size() == 1 ? u"실패 당시 화면…"_s : u"OK"_s;
            for (QAbstractButton *button : box->buttons())
                if (button->text() == wanted || (boxes.size() > 1 && button == box->buttons().first())) {
                    button->click();
                    break;
                }
        }
    });
    operator_hand.start(10);
    QTest::mouseClick(app.run_button(), Qt::LeftButton);

    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0],
        u"오류\n콘솔이 오류를 알렸습니다: 이 이름은 등록할 수 없습니다. 다른 이름을 입력하십시오.\n\n"
        u"프로토콜 FTP 라디오를 찾지 못했습니다.\n\n결과: 등록됨 1, 확인 필요 0, 실패 1, 미시도 1"_s);
    EXPECT_EQ(boxes[1], boxes[0]);
    // The viewport of the headless browser, showing the console's own reason.
    EXPECT_GE(picture.width(), 400);
    EXPECT_GE(picture.height(), 300);
    if (const QByteArray keep = qgetenv("TAVELIN_KEEP_SCREENSHOT"); !keep.isEmpty())
        picture.save(QString::fromLocal8Bit(keep));
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, u"실패"_s, u"미시도"_s }));
    const QJsonObject state = sim::fetch_sim_state(port).value_or(QJsonObject());
    simulator.stop();
    EXPECT_EQ(state.value(u"entries"_s).toArray().size(), 1);
    EXPECT_FALSE(app.log_text()->toPlainText().contains(u"로그인되지 않았습니다"_s));
}

// Six rows; the operator presses "중지" while the second is in the wizard.
TEST(WindowEndToEnd, StopDuringTheSecondRowSignsOutAfterIt)
{
    sim::SimOptions options;
    options.extra_step = true;
    options.confirm_button = true;
    sim::ConsoleSimServer simulator(options);
    const int port = simulator.start();
    ASSERT_GT(port, 0);
    const QString printer = u"127.0.0.1:%1"_s.arg(port);

    App app([&] { return QStringList { printer }; }, test::isolated_runs(process_run_events).register_items);
    app.show();
    app.headful_check()->setChecked(false);
    DestinationTable &table = *app.table();
    name_rows(table, 6);

    bool pressed = false;
    QStringList seen_when_pressed;
    QTimer operator_hand;
    QObject::connect(&operator_hand, &QTimer::timeout, [&] {
        if (!pressed && test::statuses(table).value(1) == u"진행 중"_s) {
            pressed = true;
            seen_when_pressed = test::statuses(table);
            test::queue_click(app.stop_button());
        }
    });
    operator_hand.start(20);
    test::BoxWatcher watcher;
    QTest::mouseClick(app.run_button(), Qt::LeftButton);

    EXPECT_EQ(seen_when_pressed, (QStringList { u"등록됨"_s, u"진행 중"_s, {}, {}, {}, {} }));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"중지"_s);
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(watcher.boxes[0].text,
        u"⏹ 중지됨 (로그아웃 포함)\n\n결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 4"_s);
    EXPECT_EQ(test::statuses(table),
        (QStringList { u"등록됨"_s, u"등록됨"_s, u"미시도"_s, u"미시도"_s, u"미시도"_s, u"미시도"_s }));
    const QJsonObject state = sim::fetch_sim_state(port).value_or(QJsonObject());
    simulator.stop();
    EXPECT_EQ(state.value(u"entries"_s).toArray().size(), 2);
    EXPECT_EQ(state.value(u"sign_ins"_s).toInt(), 1);
    EXPECT_EQ(state.value(u"sign_outs"_s).toInt(), 1);
    EXPECT_EQ(state.value(u"wizards_open"_s).toInt(), 0);
    const QString pane = app.log_text()->toPlainText();
    EXPECT_EQ(pane.count(u"중지 요청: 현재 항목을 마친 뒤 로그아웃합니다."_s), 1);
}

// A run step that waits 3 s in the real engine: the window keeps doing its display work (timers,
// layout) through the engine's idle hook, while a click made meanwhile is still dropped.
TEST(WindowEndToEnd, WindowStaysAliveWhileTheEngineWaits)
{
    const BrowserChoice browser = find_system_browser();
    if (!browser.found())
        GTEST_SKIP() << "no Chromium, Chrome or Edge installed";

    using Clock = std::chrono::steady_clock;
    int runs = 0;
    Clock::duration waited {};
    bool timer_fired_in_wait = false;
    int run_button_x_in_wait = 0;
    Clock::duration longest_gap {};

    App *window = nullptr;
    const RegisterFunction one_long_wait = [&](const RegistrationRequest &, ProgressLog &, RunProgress &) {
        ++runs;
        cdp::CdpAutomation automation(test::isolated_launch_options(process_display_work));
        automation::Page &page = automation.launch(browser.path, true).new_context().new_page();
        page.navigate(u"about:blank"_s);

        QTimer ticks;
        Clock::time_point last_tick = Clock::now();
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest_gap = std::max(longest_gap, Clock::now() - last_tick);
            last_tick = Clock::now();
        });
        ticks.start(20);
        QTimer::singleShot(300, [&] {
            timer_fired_in_wait = true;
            window->resize(1400, 800);
        });
        QTimer::singleShot(800, [&] {
            const QPoint at = window->run_button()->mapTo(window, window->run_button()->rect().center());
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        });
        QTimer::singleShot(1500, [&] { run_button_x_in_wait = window->run_button()->x(); });

        const Clock::time_point start = Clock::now();
        last_tick = start;
        EXPECT_THROW(page.css(u"#never"_s).wait_for_element(3000), automation::AutomationTimeout);
        waited = Clock::now() - start;
        ticks.stop();
        automation.stop();
    };

    App app([] { return QStringList { u"127.0.0.1:10"_s }; }, one_long_wait);
    window = &app;
    app.show();
    app.table()->rows()[0].name->setText(u"스캔"_s);
    test::settle_layout();
    const int run_button_x = app.run_button()->x();

    test::BoxWatcher watcher;
    app.run_button()->click();
    QCoreApplication::processEvents();

    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    EXPECT_TRUE(timer_fired_in_wait);
    EXPECT_EQ(run_button_x_in_wait, run_button_x + 200); // the bottom bar was laid out anew
    EXPECT_EQ(runs, 1); // the click made during the wait was dropped
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"완료"_s);
    // A loaded machine stretches the 50 ms rhythm; a window left without display work would show seconds.
    std::printf("longest gap between 20 ms timer ticks during the wait: %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest_gap).count()));
    EXPECT_LT(longest_gap, std::chrono::milliseconds(500));
}

using Clock = std::chrono::steady_clock;

long long ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Notes, on the window's thread, the moment the window takes what the operator's hand posted: a
// release reaching the stop button, the question of a close request showing (which it then answers
// "아니요"), and the first painting of the stop button that says the stop was heard.
class ReactionWatch final : public QObject
{
public:
    ReactionWatch(App &app)
        : m_app(app)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ReactionWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Blocks the hand's thread until the window took the sample posted at `posted`, or the run ended.
    std::optional<Clock::time_point> wait_taken(std::size_t sample)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_taken.size() > sample || m_run_over; });
        if (m_taken.size() > sample)
            return m_taken[sample];
        return std::nullopt;
    }
    void run_over()
    {
        const std::lock_guard lock(m_mutex);
        m_run_over = true;
        m_changed.notify_all();
    }
    std::optional<Clock::time_point> heard_painted;
    QStringList outcome_titles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool on_stop = watched == m_app.stop_button();
        if (on_stop && event->type() == QEvent::MouseButtonRelease)
            note_taken();
        if (on_stop && event->type() == QEvent::Paint && !heard_painted
            && m_app.stop_button()->text() == u"중지 요청됨"_s)
            heard_painted = Clock::now();
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                if (m_app.running())
                    note_taken();
                else
                    outcome_titles << box->windowTitle();
                // "아니요" is the close question's default; the outcome box has one button.
                QTimer::singleShot(0, box, [box] {
                    QAbstractButton *answer = box->defaultButton();
                    (answer ? answer : box->buttons().first())->click();
                });
            }
        return QObject::eventFilter(watched, event);
    }

private:
    void note_taken()
    {
        const std::lock_guard lock(m_mutex);
        m_taken.push_back(Clock::now());
        m_changed.notify_all();
    }

    App &m_app;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Clock::time_point> m_taken;
    bool m_run_over = false;
};

std::string figures(std::vector<long long> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return "none";
    return "n " + std::to_string(values.size()) + ", median " + std::to_string(values[values.size() / 2]) + " ms, max "
        + std::to_string(values.back()) + " ms";
}

// The operator's hand on its own thread, as the platform delivers input: presses and close requests
// are posted at their own times whatever the window's thread is doing, so a thread that pumps no
// events shows up as a slow reaction. Close requests (answered "아니요") while the first row is under
// way, from the browser's start on; from the second row twenty presses of "중지", the first of which
// stops the run after that row. Each reaction is the time from posting to the window taking it.
TEST(WindowEndToEnd, StopAndCloseAreTakenPromptlyThroughoutARun)
{
    sim::SimOptions options;
    options.extra_step = true;
    options.confirm_button = true;
    options.step_delay_ms = 400;
    sim::ConsoleSimServer simulator(options);
    const int port = simulator.start();
    ASSERT_GT(port, 0);
    const QString printer = u"127.0.0.1:%1"_s.arg(port);

    App app([&] { return QStringList { printer }; }, test::isolated_runs(process_run_events).register_items);
    app.show();
    app.headful_check()->setChecked(false);
    DestinationTable &table = *app.table();
    name_rows(table, 4);
    test::settle_layout();

    std::atomic<bool> second_row_started = false;
    QTimer phase;
    QObject::connect(&phase, &QTimer::timeout, [&] {
        if (test::statuses(table).value(1) == u"진행 중"_s)
            second_row_started = true;
    });
    phase.start(10);

    ReactionWatch watch(app);
    QPushButton *stop = app.stop_button();
    const QPointF at = QRectF(stop->rect()).center();
    const QPointF global = stop->mapToGlobal(at);
    std::vector<long long> close_ms;
    std::vector<long long> stop_ms;
    std::optional<Clock::time_point> first_stop_posted;
    std::atomic<bool> started = false;
    std::thread hand([&] {
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::size_t sample = 0;
        unsigned pause = 40;
        while (stop_ms.size() < 20) {
            // Pauses of 40 to 100 ms, so that the samples fall on every phase of the engine's work.
            pause = 40 + (pause * 37 + 11) % 61;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            const bool pressing = second_row_started;
            const Clock::time_point posted = Clock::now();
            if (pressing) {
                if (!first_stop_posted)
                    first_stop_posted = posted;
                QCoreApplication::postEvent(stop,
                    new QMouseEvent(
                        QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(stop,
                    new QMouseEvent(
                        QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            } else {
                QCoreApplication::postEvent(&app, new QCloseEvent);
            }
            const std::optional<Clock::time_point> taken = watch.wait_taken(sample++);
            if (!taken)
                return;
            (pressing ? stop_ms : close_ms).push_back(ms_between(posted, *taken));
        }
    });

    QTimer::singleShot(0, [&] { started = true; });
    app.run_button()->click();
    watch.run_over();
    hand.join();
    phase.stop();

    const QJsonObject state = sim::fetch_sim_state(port).value_or(QJsonObject());
    simulator.stop();
    std::printf("close request -> question shown: %s\n", figures(close_ms).c_str());
    std::printf("press of 중지 -> taken by the button: %s\n", figures(stop_ms).c_str());
    if (first_stop_posted && watch.heard_painted)
        std::printf("first press of 중지 -> \"중지 요청됨\" painted: %lld ms\n",
            ms_between(*first_stop_posted, *watch.heard_painted));

    EXPECT_EQ(watch.outcome_titles, QStringList { u"중지"_s });
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, u"등록됨"_s, u"미시도"_s, u"미시도"_s }));
    EXPECT_EQ(state.value(u"entries"_s).toArray().size(), 2);
    EXPECT_EQ(state.value(u"sign_outs"_s).toInt(), 1);
    // The window pumps events at least every 50 ms during a run; 300 ms is what an operator still
    // takes as at once, and leaves room for a machine that is busy with other work.
    ASSERT_EQ(stop_ms.size(), 20u);
    EXPECT_GE(close_ms.size(), 5u);
    EXPECT_LE(*std::max_element(stop_ms.begin(), stop_ms.end()), 300);
    EXPECT_LE(*std::max_element(close_ms.begin(), close_ms.end()), 300);
    ASSERT_TRUE(first_stop_posted && watch.heard_painted);
    EXPECT_LE(ms_between(*first_stop_posted, *watch.heard_painted), 300);
}

} // namespace
} // namespace tavelin
