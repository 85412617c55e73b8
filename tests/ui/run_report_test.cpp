#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include "automation/automation_error.h"
#include "box_watcher.h"
#include "console/console_failure.h"
#include "platform/standard_streams.h"
#include "ui/destination_table.h"
#include "window_fixture.h"

// What the window shows after a run: each row's status, boxes in plain text, the row an input
// check stopped at, and a window that opens even when standard output cannot be written.
namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

// Four rows, the second of which holds nothing and is not collected.
void fill_four_rows(App &app)
{
    DestinationTable &table = *app.table();
    for (int i = 0; i < 3; ++i)
        table.add_button()->click();
    const QString names[] = { u"스캔 1층"_s, QString(), u"스캔 2층"_s, u"스캔 3층"_s };
    for (std::size_t i = 0; i < 4; ++i)
        table.rows()[i].name->setText(names[i]);
    table.rows()[1].host->clear();
    table.rows()[1].user->clear();
}

TEST(RunReport, StatusColumnShowsWhatEachCollectedRowBecame)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    fill_four_rows(app);
    DestinationTable &table = *app.table();
    table.rows()[2].sel->setChecked(true);
    EXPECT_EQ(test::statuses(table), QStringList(4, QString()));

    // The first item went through, the second was submitted, then the readiness wait timed out.
    window.run_behaviour = [](ProgressLog &, RunProgress &progress) {
        progress.item_started(0);
        progress.item_registered(0);
        progress.item_started(1);
        progress.item_submitted(1);
        throw automation::AutomationTimeout(u"링크 \"사용자 추가\"가 25초 안에 나타나지 않았습니다."_s);
    };
    test::BoxWatcher watcher;
    app.run_button()->click();
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, QString(), u"확인 필요"_s, u"미시도"_s }));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_TRUE(watcher.boxes[0].text.endsWith(u"\n\n결과: 등록됨 1, 확인 필요 1, 실패 0, 미시도 1"_s));
    EXPECT_EQ(window.pane_messages().value(window.pane_messages().size() - 2),
        u"결과: 등록됨 1, 확인 필요 1, 실패 0, 미시도 1"_s);

    // Rows, check boxes and numbers stay as they were, so the same rows go again.
    EXPECT_EQ(table.rows().size(), 4u);
    EXPECT_TRUE(table.rows()[2].sel->isChecked());
    EXPECT_EQ(table.rows()[3].idx_label->text(), u"4"_s);
    EXPECT_EQ(table.rows()[3].name->text(), u"스캔 3층"_s);

    // An input problem is no run: the column keeps the last run's statuses.
    table.rows()[3].port->setText(u"x"_s);
    app.run_button()->click();
    EXPECT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(test::statuses(table)[0], u"등록됨"_s);

    // The next run clears the last run's statuses as it starts (a registration stays) and fills them at its end.
    table.rows()[3].port->setText(u"21"_s);
    QStringList during_run;
    window.run_behaviour = [&](ProgressLog &, RunProgress &) { during_run = test::statuses(table); };
    app.run_button()->click();
    EXPECT_EQ(during_run, (QStringList { u"등록됨"_s, QString(), QString(), QString() }));
    EXPECT_EQ(test::statuses(table), (QStringList { u"등록됨"_s, QString(), u"등록됨"_s, u"등록됨"_s }));
    EXPECT_EQ(window.calls[1].items, window.calls[0].items);
}

struct MarkupCase
{
    const char *what;
    std::function<void(App &)> edit;
    std::function<void()> raise;
    QString shown;
};

TEST(RunReport, BoxesShowTheirTextAsPlainText)
{
    const std::vector<MarkupCase> cases = {
        { "port typed with a tag", [](App &app) { app.table()->rows()[0].port->setText(u"<i>21"_s); }, nullptr,
            u"포트 번호가 숫자가 아닙니다: <i>21"_s },
        { "name with an entity",
            [](App &app) {
                app.table()->rows()[0].name->setText(u"R&amp;D"_s);
                app.table()->rows()[0].pw->setText(u"a"_s);
            },
            nullptr, u"암호/암호확인이 다릅니다: R&amp;D"_s },
        { "value read back from the printer", [](App &) {},
            [] { throw ConsoleFailure(u"이름(필수) 입력 실패. 현재값='스캔<br>1층' 기대='스캔 1층'"_s); },
            u"이름(필수) 입력 실패. 현재값='스캔<br>1층' 기대='스캔 1층'\n\n결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 1"_s },
    };
    for (const MarkupCase &c : cases) {
        test::WindowFixture window({ u"10.0.0.9"_s });
        App &app = window.app();
        app.table()->rows()[0].name->setText(u"스캔 1층"_s);
        c.edit(app);
        if (c.raise)
            window.run_behaviour = [&](ProgressLog &, RunProgress &) { c.raise(); };
        test::BoxWatcher watcher;
        app.run_button()->click();
        ASSERT_EQ(watcher.boxes.size(), 1u) << c.what;
        EXPECT_EQ(watcher.boxes[0].text, c.shown) << c.what;
        EXPECT_EQ(watcher.boxes[0].format, Qt::PlainText) << c.what;
    }

    test::WindowFixture window({ u"10.0.0.9"_s });
    window.app().table()->rows()[0].name->setText(u"스캔 1층"_s);
    test::BoxWatcher watcher;
    window.app().run_button()->click();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"완료"_s);
    EXPECT_EQ(watcher.boxes[0].format, Qt::PlainText);
}

TEST(RunReport, InputProblemBringsTheRowsFieldIntoViewWithTheFocus)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    DestinationTable &table = *app.table();
    while (table.rows().size() < 15)
        table.add_button()->click();
    for (std::size_t i = 0; i < table.rows().size(); ++i)
        table.rows()[i].name->setText(u"스캔 %1"_s.arg(i + 1));
    table.rows()[12].pw->setText(u"a"_s);
    test::settle_layout();
    table.canvas()->ensureWidgetVisible(table.rows()[0].name);
    app.admin_pw_field()->setFocus();

    test::BoxWatcher watcher;
    app.run_button()->click();
    test::settle_layout();
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, u"암호/암호확인이 다릅니다: 스캔 13"_s);

    QLineEdit *meant = table.rows()[12].pw_confirm;
    EXPECT_EQ(app.focusWidget(), meant); // the window's focus, whether or not the platform made it active
    const QWidget *viewport = table.canvas()->viewport();
    const QRect in_view(meant->mapTo(viewport, QPoint(0, 0)), meant->size());
    EXPECT_TRUE(viewport->rect().contains(in_view)) << in_view.y() << " outside 0.." << viewport->height();
}

#ifndef _WIN32
// Standard output redirected for the test's length: to /dev/full, or closed.
class BrokenStdout final
{
public:
    explicit BrokenStdout(bool full)
        : m_saved(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        if (full) {
            const int device = open("/dev/full", O_WRONLY);
            dup2(device, STDOUT_FILENO);
            close(device);
        } else {
            close(STDOUT_FILENO);
        }
    }
    ~BrokenStdout()
    {
        std::fflush(stdout);
        std::clearerr(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    BrokenStdout(const BrokenStdout &) = delete;
    BrokenStdout &operator=(const BrokenStdout &) = delete;

private:
    int m_saved;
};

TEST(RunReport, WindowOpensAndRefreshesWhenStandardOutputCannotBeWritten)
{
    for (const bool full : { true, false }) {
        SCOPED_TRACE(full ? "/dev/full" : "closed");
        const BrokenStdout broken(full);
        std::optional<test::WindowFixture> window;
        ASSERT_NO_THROW(window.emplace(QStringList { u"10.0.0.9"_s }));
        App &app = window->app();
        EXPECT_EQ(window->pane_messages(), QStringList { u"IP 목록 로드: 10.0.0.9"_s });
        ASSERT_NO_THROW(app.refresh_button()->click());
        EXPECT_EQ(window->pane_messages().size(), 2);

        // A run still stops at its first line and says why.
        app.table()->rows()[0].name->setText(u"스캔"_s);
        test::BoxWatcher watcher;
        ASSERT_NO_THROW(app.run_button()->click());
        EXPECT_TRUE(window->calls.empty());
        ASSERT_EQ(watcher.boxes.size(), 1u);
        EXPECT_EQ(watcher.boxes[0].title, u"오류"_s);
        EXPECT_EQ(watcher.boxes[0].text, u"표준 출력에 로그를 쓰지 못했습니다."_s);
    }
}

// Started without standard output, the program gives it the null device before anything else can
// take its number.
TEST(RunReport, ClosedStandardOutputGetsTheNullDevice)
{
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    close(STDOUT_FILENO);
    platform::keep_standard_streams_open();
    struct stat out
    {
    };
    struct stat null_device
    {
    };
    const bool out_open = fstat(STDOUT_FILENO, &out) == 0;
    stat("/dev/null", &null_device);
    const int next = open("/dev/null", O_RDONLY);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(next);

    ASSERT_TRUE(out_open);
    EXPECT_EQ(out.st_rdev, null_device.st_rdev);
    EXPECT_NE(next, STDOUT_FILENO);
}
#endif

} // namespace
} // namespace tavelin
