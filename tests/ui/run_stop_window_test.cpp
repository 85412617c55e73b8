/*
 * Tests the window while a registration run is under way and what it keeps afterwards: the stop,
 * the progress line, the status column, the questions before a repeat and the failure picture.
 * Through run_behaviour a test decides when an item starts, is registered or fails, and window.now
 * sets the clock. The run button's click returns only after the run has ended and its boxes have
 * been answered, so a BoxWatcher, an answer_next_box or a timer is set up before it. Clicks queued
 * from inside a run take effect when events are processed there.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/run_view.h"
#include "box_watcher.h"
#include "console/console_failure.h"
#include "console/run_progress.h"
#include "ui/destination_table.h"
#include "ui/failure_screenshot_dialog.h"
#include "ui/status_cell.h"
#include "window_fixture.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString stop_line = u"중지 요청: 현재 항목을 마친 뒤 로그아웃합니다."_s;

void fill_rows(App &app, int count)
{
    DestinationTable &table = *app.table();
    while (static_cast<int>(table.rows().size()) < count)
        table.add_button()->click();
    for (int i = 0; i < count; ++i)
        table.rows()[i].name->setText(u"스캔 %1"_s.arg(i + 1));
}

// What the window showed at one moment of a run.
struct Glimpse
{
    QStringList statuses;
    int bar = -1;
    QString label;
    bool stop_enabled = false;
    bool run_enabled = true;
};

Glimpse glimpse(App &app)
{
    return { test::statuses(*app.table()), app.progress_bar()->value(), app.progress_label()->text(),
        app.stop_button()->isEnabled(), app.run_button()->isEnabled() };
}

// The run's item loop as the registration run has it, with `during(i)` in the middle of each item.
std::function<void(ProgressLog &, RunProgress &)> items_loop(std::size_t items, std::function<void(std::size_t)> during)
{
    // Captured by value, since the returned function outlives this call; what during itself refers
    // to must still live through the run.
    return [items, during](ProgressLog &log, RunProgress &progress) {
        for (std::size_t i = 0; i < items; ++i) {
            // Asked between items and never inside one, so a stop lets the current row finish.
            // Leaving the loop still leads to the sign-out.
            if (progress.stop_before_item(log))
                break;
            progress.item_started(i);
            during(i);
            progress.item_registered(i);
        }
        progress.begin_sign_out(log);
    };
}

TEST(WindowStop, StopPressedDuringTheSecondRowEndsTheRunAfterIt)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_rows(app, 4);
    EXPECT_FALSE(app.stop_button()->isEnabled());
    EXPECT_FALSE(app.progress_bar()->isVisible());
    EXPECT_FALSE(app.stop_button()->toolTip().isEmpty());

    std::vector<Glimpse> seen;
    window.run_behaviour = items_loop(4, [&](std::size_t i) {
        seen.push_back(glimpse(app));
        if (i == 1) {
            // Pressed twice as the platform delivers clicks during the run's waits; the run button too.
            test::queue_click(app.stop_button());
            test::queue_click(app.stop_button());
            test::queue_click(app.run_button());
            // Delivers the three queued clicks while row 2 is under way. Only the first may count:
            // the second stop press must not log its line again, and the run press must not start
            // another run.
            QCoreApplication::processEvents();
        }
    });
    test::BoxWatcher watcher;
    app.run_button()->click();

    // The stop was pressed in the item at index 1, so the one at index 2 is never entered and rows
    // 3 and 4 end as not attempted.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].statuses, (QStringList { u"진행 중"_s, {}, {}, {} }));
    EXPECT_EQ(seen[0].label, u"진행: 0/4 완료 · 1번째 행 등록 중 · 경과 0:00"_s);
    EXPECT_TRUE(seen[0].stop_enabled);
    EXPECT_FALSE(seen[0].run_enabled);
    EXPECT_EQ(seen[1].statuses, (QStringList { u"등록됨"_s, u"진행 중"_s, {}, {} }));
    EXPECT_EQ(seen[1].bar, 1);
    // The window's clock is not moved in this test, so the times read 0:00. The remaining time
    // appears once a row is finished, as there is nothing to estimate from before.
    EXPECT_EQ(seen[1].label, u"진행: 1/4 완료 · 2번째 행 등록 중 · 경과 0:00 · 남은 시간 약 0:00"_s);

    EXPECT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(test::statuses(*app.table()), (QStringList { u"등록됨"_s, u"등록됨"_s, u"미시도"_s, u"미시도"_s }));
    EXPECT_EQ(window.pane_messages().count(stop_line), 1);
    EXPECT_TRUE(window.pane_messages().contains(u"⏹ 중지됨 (로그아웃 포함)"_s));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"중지"_s);
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(watcher.boxes[0].text,
        u"⏹ 중지됨 (로그아웃 포함)\n\n결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 2"_s);
    EXPECT_FALSE(app.progress_bar()->isVisible());
    EXPECT_EQ(app.progress_label()->text(), u"결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 2 · 소요 0초"_s);
    EXPECT_FALSE(app.stop_button()->isEnabled());
    EXPECT_TRUE(app.run_button()->isEnabled());
}

// The window's clock moved by the test: the bar's times, the stop's acknowledgement, the duration.
TEST(WindowStop, TheBottomBarCountsTimeAndAStopIsAcknowledgedAtOnce)
{
    using namespace std::chrono_literals;
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_rows(app, 4);
    QStringList labels;
    QString button_after_press;
    window.run_behaviour = [&](ProgressLog &log, RunProgress &progress) {
        window.now = 4s; // the browser's start and the sign-in
        progress.item_started(0);
        labels << app.progress_label()->text();
        // Row 1 is finished 20 s after the run began, sign-in included, so the estimate takes 20 s
        // a row and 3 × 20 = 60 s for the rest; counting from the item's start would give 16 s a
        // row.
        window.now = 20s;
        progress.item_registered(0);
        labels << app.progress_label()->text();
        // Between finished rows the estimate counts down: 60 s at 0:20 is 59 s at 0:21.
        window.now = 21s;
        progress.stop_before_item(log);
        progress.item_started(1);
        labels << app.progress_label()->text();
        // Pressed in the middle of an item: label and button have to change as soon as the click
        // is processed, not when the item ends.
        test::queue_click(app.stop_button());
        QCoreApplication::processEvents();
        labels << app.progress_label()->text();
        button_after_press = app.stop_button()->text();
        // 170 s is 2 minutes 50 seconds, the duration expected in the progress line, at the end of
        // the log and in the box's detail. The finished item still raises the count to 2/4 but
        // leaves the stop wording in place.
        window.now = 170s;
        progress.item_registered(1);
        labels << app.progress_label()->text();
        if (!progress.stop_before_item(log))
            ADD_FAILURE() << "the stop was not taken";
        progress.begin_sign_out(log);
    };
    test::BoxWatcher watcher;
    app.run_button()->click();

    EXPECT_EQ(labels,
        (QStringList {
            u"진행: 0/4 완료 · 1번째 행 등록 중 · 경과 0:04"_s,
            u"진행: 1/4 완료 · 경과 0:20 · 남은 시간 약 1:00"_s, // 20 s a row, three rows left
            u"진행: 1/4 완료 · 2번째 행 등록 중 · 경과 0:21 · 남은 시간 약 0:59"_s,
            u"현재 항목을 마친 뒤 중지합니다 (진행: 1/4)"_s,
            u"현재 항목을 마친 뒤 중지합니다 (진행: 2/4)"_s,
        }));
    EXPECT_EQ(button_after_press, u"중지 요청됨"_s);
    EXPECT_EQ(app.progress_label()->text(), u"결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 2 · 소요 2분 50초"_s);
    EXPECT_EQ(window.pane_messages().last(), u"소요 2분 50초"_s);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].detail, u"소요 2분 50초"_s);
    EXPECT_EQ(app.stop_button()->text(), u"중지"_s);
}

TEST(WindowStop, DurationsReadAsMinutesAndSeconds)
{
    using std::chrono::milliseconds;
    // Both functions cut off the fraction and do not round: 41.9 s is 41 and 59.999 s is 0:59. A
    // whole minute keeps its zero seconds, and clock_text has no hours, so 3725 s is 62 × 60 + 5
    // and reads 62:05.
    EXPECT_EQ(duration_text(milliseconds(41'900)), u"41초"_s);
    EXPECT_EQ(duration_text(milliseconds(60'000)), u"1분 0초"_s);
    EXPECT_EQ(duration_text(milliseconds(170'000)), u"2분 50초"_s);
    EXPECT_EQ(clock_text(milliseconds(59'999)), u"0:59"_s);
    EXPECT_EQ(clock_text(milliseconds(3'725'000)), u"62:05"_s);
}

TEST(WindowStop, ControlsThatTakeNoInputLookItDuringARunAndComeBackAsTheyWere)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_rows(app, 2);
    DestinationTable &table = *app.table();
    // Built anew at each call from the rows present, and used both during and after the run. The
    // status cells are left out, because they are not input and stay enabled.
    const auto controls = [&] {
        std::vector<QWidget *> all { app.ip_cb(), app.refresh_button(), app.admin_id_field(), app.admin_pw_field(),
            app.headful_check(), table.csv_button(), table.add_button(), table.remove_button(),
            table.remove_registered_button() };
        for (const DestinationRow &row : table.rows())
            all.insert(all.end(), { row.sel, row.name, row.host, row.port, row.user, row.pw, row.pw_confirm });
        return all;
    };
    std::vector<bool> during;
    window.run_behaviour = [&](ProgressLog &, RunProgress &) {
        for (QWidget *control : controls())
            during.push_back(control->isEnabled());
    };
    test::BoxWatcher watcher;
    app.run_button()->click();
    // The sizes are compared too, so a run that never took place, leaving during empty, fails
    // here.
    EXPECT_EQ(during, std::vector<bool>(controls().size(), false));
    for (QWidget *control : controls())
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(table.rows()[0].status->isEnabled()); // the statuses stay readable
}

TEST(WindowStop, TheRowInProgressIsScrolledIntoView)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    // Fourteen rows do not fit the view, which the check of the scroll bar at the end confirms;
    // otherwise the last row would be visible without any scrolling.
    fill_rows(app, 14);
    test::settle_layout();
    QScrollArea &canvas = *app.table()->canvas();
    bool last_row_seen = false;
    window.run_behaviour = items_loop(14, [&](std::size_t i) {
        if (i != 13)
            return;
        test::settle_layout();
        const QWidget &frame = *app.table()->rows()[13].frame;
        const QRect in_view(frame.mapTo(canvas.viewport(), QPoint(0, 0)), frame.size());
        last_row_seen = canvas.viewport()->rect().contains(in_view);
    });
    test::BoxWatcher watcher;
    app.run_button()->click();
    EXPECT_TRUE(last_row_seen);
    EXPECT_GT(canvas.verticalScrollBar()->value(), 0);
}

TEST(WindowStop, PressDuringTheSignOutChangesNothing)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_rows(app, 2);
    // Starts as true, so the test also fails when the sign-out is never reached.
    bool stop_live_at_sign_out = true;
    window.run_behaviour = [&](ProgressLog &log, RunProgress &progress) {
        // The loop ends with begin_sign_out, so the lines after it act during the sign-out.
        items_loop(2, [](std::size_t) {})(log, progress);
        stop_live_at_sign_out = app.stop_button()->isEnabled();
        // Called directly, since a disabled button would swallow a click and the handler itself
        // would not be reached.
        app.on_stop();
    };
    test::BoxWatcher watcher;
    app.run_button()->click();

    EXPECT_FALSE(stop_live_at_sign_out);
    EXPECT_FALSE(window.pane_messages().contains(stop_line));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"완료"_s);
}

TEST(WindowStop, ClosingDuringARunAsksThenStopsAndClosesOnceItEnded)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_rows(app, 3);
    test::BoxWatcher watcher; // answers "예", the question's first button
    window.run_behaviour = items_loop(3, [&](std::size_t i) {
        if (i != 0)
            return;
        // The window does not close yet: the question is asked, and its answer requests the stop
        // while this item goes on.
        app.close();
        // As the run's waits would, until the operator has answered.
        const QDeadlineTimer limit(10000);
        // The watcher's 10 ms timer keeps waking the wait, so the 10 s limit is looked at even if
        // the question never comes.
        while (watcher.boxes.empty() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        EXPECT_TRUE(app.isVisible()) << "the window stays open until the run has ended";
        EXPECT_EQ(app.progress_label()->text(), u"중지하는 중… 창은 실행이 끝나면 닫힙니다"_s);
        EXPECT_FALSE(app.stop_button()->isEnabled());
    });
    app.run_button()->click();

    // The question is the one box: with the window about to close, the run's end brings no second
    // box.
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, u"실행 중입니다. 현재 항목을 마친 뒤 중지하고 창을 닫을까요?"_s);
    EXPECT_EQ(watcher.boxes[0].buttons, (QStringList { u"예"_s, u"아니요"_s }));
    EXPECT_EQ(window.pane_messages().count(stop_line), 1);
    EXPECT_EQ(test::statuses(*app.table()), (QStringList { u"등록됨"_s, u"미시도"_s, u"미시도"_s }));
    EXPECT_FALSE(app.isVisible());
}

// Presses the button labelled `label` in the next modal box, noting its text and its buttons.
void answer_next_box(const QString &label, QString *text = nullptr, QStringList *buttons = nullptr)
{
    // Queued with zero delay, so it runs once the click made right after this call has opened the
    // box and its event loop. The lambda copies the pointers, not the strings behind them, which
    // must therefore live until then; labels are appended to buttons without clearing it.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (text)
            *text = box->text();
        QAbstractButton *wanted = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            if (buttons)
                *buttons << button->text();
            if (button->text() == label)
                wanted = button;
        }
        ASSERT_NE(wanted, nullptr) << label.toStdString();
        wanted->click();
    });
}

void choose_printer(App &app, const QString &printer)
{
    // findText gives -1 for an unlisted printer, which clears the choice; the check below reports
    // that as a failure.
    app.ip_cb()->setCurrentIndex(app.ip_cb()->findText(printer));
    ASSERT_EQ(app.ip_var(), printer);
}

QStringList tooltips(const DestinationTable &table)
{
    QStringList texts;
    for (const DestinationRow &row : table.rows())
        texts << row.status->toolTip();
    return texts;
}

TEST(WindowStatuses, FollowTheRegisteredValuesAndThePrinterChosen)
{
    test::WindowFixture window({ u"10.0.0.9"_s, u"10.0.0.8"_s });
    App &app = window.app();
    DestinationTable &table = *app.table();
    fill_rows(app, 3);
    {
        test::BoxWatcher watcher;
        app.run_button()->click();
    }
    ASSERT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, u"등록됨"_s, u"등록됨"_s }));

    table.rows()[1].port->setText(u"2121"_s); // as a paste or a CSV load sets it
    QLineEdit *user = table.rows()[2].user;
    // Cursor to the end without selecting, so insert appends the x and backspace takes away just
    // that.
    user->end(false);
    user->insert(u"x"_s); // as typing does
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, u"변경됨"_s, u"변경됨"_s }));
    // The status depends on whether the values equal the registered ones, not on whether an edit
    // took place, so restoring the text restores it.
    user->backspace(); // the edit undone
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, u"변경됨"_s, u"등록됨"_s }));
    EXPECT_TRUE(tooltips(table)[1].contains(u"10.0.0.9"_s));

    // On another printer none of them is registered; back on the first, all is as it was.
    choose_printer(app, u"10.0.0.8"_s);
    EXPECT_EQ(test::statuses(table), QStringList(3, u"다른 프린터에 등록됨"_s));
    EXPECT_GE(table.rows()[0].status->width(), table.rows()[0].status->sizeHint().width())
        << table.rows()[0].status->width() << " " << table.rows()[0].status->sizeHint().width(); // not cut off
    EXPECT_TRUE(tooltips(table)[0].contains(u"10.0.0.9"_s));
    EXPECT_FALSE(table.registered_here(0));
    choose_printer(app, u"10.0.0.9"_s);
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, u"변경됨"_s, u"등록됨"_s }));
}

TEST(WindowStatuses, TheQuestionBeforeRegisteringAgainCanRunOnlyTheOtherRows)
{
    test::WindowFixture window({ u"10.0.0.9"_s, u"10.0.0.8"_s });
    App &app = window.app();
    DestinationTable &table = *app.table();
    fill_rows(app, 3);
    {
        // Ends with its block: a watcher still alive could answer the question below with its
        // first button, and the rows would be registered again.
        test::BoxWatcher watcher;
        app.run_button()->click();
    }
    // Row 2 no longer matches what was registered, so the question speaks of 2 rows and the run of
    // the others takes this one alone.
    table.rows()[1].name->setText(u"바뀐 이름"_s);

    QString question;
    QStringList buttons;
    answer_next_box(u"취소"_s, &question, &buttons);
    app.run_button()->click();
    EXPECT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(question,
        u"10.0.0.9에 이미 등록된 행이 2개 있습니다. 다시 등록하면 프린터에 같은 항목이 하나 더 생깁니다. 계속할까요?"_s);
    EXPECT_EQ(buttons, (QStringList { u"계속"_s, u"미등록 행만 실행"_s, u"취소"_s }));

    // Two boxes follow: this answer, queued without delay, takes the question, and the watcher,
    // whose first poll comes 10 ms later, is left with the box at the end of the run.
    answer_next_box(u"미등록 행만 실행"_s);
    {
        test::BoxWatcher watcher;
        app.run_button()->click();
    }
    ASSERT_EQ(window.calls.size(), 2u);
    ASSERT_EQ(window.calls[1].items.size(), 1u);
    EXPECT_EQ(window.calls[1].items[0].name, u"바뀐 이름"_s);
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, u"등록됨"_s, u"등록됨"_s }));

    // Every row registered: the third button has nothing to run and is not offered.
    buttons.clear();
    answer_next_box(u"취소"_s, nullptr, &buttons);
    app.run_button()->click();
    EXPECT_EQ(buttons, (QStringList { u"계속"_s, u"취소"_s }));

    // Another printer holds none of them: no question.
    choose_printer(app, u"10.0.0.8"_s);
    {
        test::BoxWatcher watcher;
        app.run_button()->click();
        ASSERT_EQ(watcher.boxes.size(), 1u);
        EXPECT_EQ(watcher.boxes[0].title, u"완료"_s);
    }
    EXPECT_EQ(window.calls.back().items.size(), 3u);
}

TEST(WindowStatuses, RegisteredRowsAreRemovedAfterAQuestion)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    DestinationTable &table = *app.table();
    fill_rows(app, 3);
    {
        test::BoxWatcher watcher;
        app.run_button()->click();
    }
    // This row stops counting as registered and must outlive the removal of the other two.
    table.rows()[1].name->setText(u"바뀐 이름"_s);

    QString question;
    answer_next_box(u"취소"_s, &question);
    app.table()->remove_registered_button()->click();
    EXPECT_EQ(question, u"등록된 행 2개를 표에서 지웁니다. 프린터의 주소록은 그대로입니다."_s);
    EXPECT_EQ(table.rows().size(), 3u);

    answer_next_box(u"삭제"_s);
    app.table()->remove_registered_button()->click();
    ASSERT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(table.rows()[0].name->text(), u"바뀐 이름"_s);
    EXPECT_EQ(table.rows()[0].idx_label->text(), u"1"_s);
    EXPECT_EQ(window.pane_messages().last(), u"등록된 행 2개를 삭제했습니다."_s);

    // Every row registered: a fresh row is left in their place.
    {
        // The remaining row was changed since its registration, so it runs without a question and
        // every row is then registered.
        test::BoxWatcher watcher;
        app.run_button()->click();
    }
    answer_next_box(u"삭제"_s);
    app.table()->remove_registered_button()->click();
    ASSERT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(table.rows()[0].name->text(), QString());
    EXPECT_EQ(table.rows()[0].host->text(), DestinationTable::default_ftp_host);
}

TEST(WindowFailureScreenshot, TheFailureBoxOpensWhatTheConsoleShowed)
{
    test::WindowFixture window({ u"127.0.0.1:8080"_s });
    App &app = window.app();
    fill_rows(app, 1);
    QImage shown(800, 600, QImage::Format_RGB32);
    shown.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    shown.save(&buffer, "PNG");
    window.run_behaviour = [&](ProgressLog &, RunProgress &progress) {
        progress.item_started(0);
        progress.note_failure_screenshot(png);
        throw ConsoleFailure(u"프로토콜 FTP 라디오를 찾지 못했습니다."_s);
    };

    // The operator opens the picture, closes it, and closes the box that comes back.
    QStringList seen;
    QString dialog_title;
    QSize picture_size;
    QTimer operator_hand;
    // Each tick answers whichever modal window is on top and notes it in seen, which also serves
    // as the state: error box, picture, the same box again.
    QObject::connect(&operator_hand, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<FailureScreenshotDialog *>(modal)) {
            seen << u"dialog"_s;
            dialog_title = dialog->windowTitle();
            picture_size = dialog->picture().size();
            EXPECT_FALSE(dialog->shown_size().isEmpty());
            EXPECT_LE(dialog->shown_size().width(), dialog->width());
            dialog->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            QStringList labels;
            for (QAbstractButton *button : box->buttons())
                labels << button->text();
            seen << box->windowTitle();
            EXPECT_TRUE(labels.contains(u"실패 당시 화면…"_s)) << labels.join(u", "_s).toStdString();
            // The title is already in seen, so its size is 1 at the first box and 3 at the second.
            // At 1 the comparison picks the screenshot button, at 3 the first button that is not
            // it, which ends the exchange.
            for (QAbstractButton *button : box->buttons())
                if ((button->text() == u"실패 당시 화면…"_s) == (seen.size() == 1)) {
                    button->click();
                    break;
                }
        }
    });
    operator_hand.start(10);
    app.run_button()->click();

    EXPECT_EQ(seen, (QStringList { u"오류"_s, u"dialog"_s, u"오류"_s }));
    EXPECT_TRUE(dialog_title.startsWith(u"실패 당시 화면 — 127.0.0.1:8080 ("_s)) << dialog_title.toStdString();
    EXPECT_EQ(picture_size, QSize(800, 600));
}

} // namespace
} // namespace tavelin
