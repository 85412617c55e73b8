/*
 * Checks what the window tells the operator once a run is over: the outcome box, the picture of a
 * failed run, and the log that can be copied or saved. The fixture's run_behaviour acts as the
 * run, reporting progress and then throwing or returning. Clicking the run button comes back only
 * after the resulting boxes are closed, so the tests that click it start a timer first, whose
 * callback finds the active modal widget and answers it. What the callback gathered is compared
 * after the click.
 */
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "console/console_failure.h"
#include "console/run_progress.h"
#include "ui/destination_table.h"
#include "ui/failure_screenshot_dialog.h"
#include "ui/new_file.h"
#include "window_fixture.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString still_signed_in = u"프린터 웹 화면에 관리자로 로그인된 상태가 남아 있을 수 있습니다."_s;

// Encoded in memory, so no image file is needed. The clipboard check further down relies on the
// 320 by 200 size.
QByteArray red_png()
{
    QImage shown(320, 200, QImage::Format_RGB32);
    shown.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    shown.save(&buffer, "PNG");
    return png;
}

// A key pressed where the keyboard focus is, as the operator presses it.
void press_key(QWidget *dialog, Qt::Key key)
{
    // Keys go to the child that has the focus inside the dialog, or to the dialog itself when none
    // has. sendEvent returns only after the event was handled, so the press is dealt with before
    // the release is sent.
    QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// One look at what was modal when the timer fired; detail is the box's informative text and stays
// empty for a dialog.
struct BoxVisit
{
    QString kind; // "box" or "dialog"
    QString detail;
};

// The failure box of a run that failed in the first row's wizard, with what the console showed: the
// operator opens the picture with the keyboard, closes it, then answers the box that comes back
// with `key`. The box must then close, with nothing opened again.
std::vector<BoxVisit> answer_failure_box_with(Qt::Key key)
{
    test::WindowFixture window({ u"127.0.0.1:8080"_s });
    App &app = window.app();
    app.table()->rows()[0].name->setText(u"스캔"_s);
    const QByteArray png = red_png();
    window.run_behaviour = [&](ProgressLog &, RunProgress &progress) {
        // Puts row 0 under way before the throw, which is what makes this a failure inside a
        // wizard. The picture has to be noted before the throw too, since the throw ends the run.
        progress.item_started(0);
        progress.note_failure_screenshot(png);
        throw ConsoleFailure(u"프로토콜 FTP 라디오를 찾지 못했습니다."_s);
    };
    std::vector<BoxVisit> visits;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<FailureScreenshotDialog *>(modal)) {
            visits.push_back({ u"dialog"_s, {} });
            dialog->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            visits.push_back({ u"box"_s, box->informativeText() });
            // The expected visits are box, dialog, box, and the third is answered with the key. If
            // that leaves a box open, the next tick counts a fourth visit and rejects it, so the
            // click below can return and the caller's check for 3 fails instead of the test
            // hanging.
            if (visits.size() > 3) {
                box->reject(); // the fault: the box keeps coming back
                return;
            }
            if (visits.size() == 1) {
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == u"실패 당시 화면…"_s) {
                        // press_key aims at the focused child, so without this the Space could
                        // activate another button of the box.
                        button->setFocus(Qt::TabFocusReason);
                        press_key(box, Qt::Key_Space);
                    }
                return;
            }
            press_key(box, key);
        }
    });
    hand.start(10);
    app.run_button()->click();
    return visits;
}

TEST(WindowBoxes, EscapeAndEnterCloseTheFailureBoxAfterThePicture)
{
    for (const Qt::Key key : { Qt::Key_Escape, Qt::Key_Return }) {
        const std::vector<BoxVisit> visits = answer_failure_box_with(key);
        // Stops here on any other count, because the lines below index up to visits[2].
        ASSERT_EQ(visits.size(), 3u) << int(key);
        EXPECT_EQ(visits[0].kind, u"box"_s);
        EXPECT_EQ(visits[1].kind, u"dialog"_s);
        EXPECT_EQ(visits[2].kind, u"box"_s);
        // A failure inside the wizard leaves the console signed in, and the box says so.
        EXPECT_TRUE(visits[0].detail.startsWith(still_signed_in)) << visits[0].detail.toStdString();
    }
}

TEST(WindowBoxes, OnlyAFailureInsideAWizardSaysTheConsoleStaysSignedIn)
{
    struct Case
    {
        const char *what;
        bool item_started;
        bool fails;
        bool said;
    };
    const Case cases[] = {
        { "failure in the first wizard", true, true, true },
        { "failure before any row (the sign-in)", false, true, false },
        { "success", true, false, false },
    };
    for (const Case &c : cases) {
        test::WindowFixture window({ u"10.0.0.9"_s });
        App &app = window.app();
        app.table()->rows()[0].name->setText(u"스캔"_s);
        window.run_behaviour = [&](ProgressLog &, RunProgress &progress) {
            // With item_started false the throw comes before any row is under way, as when the
            // sign-in fails.
            if (c.item_started)
                progress.item_started(0);
            if (c.fails)
                throw ConsoleFailure(u"실패"_s);
            progress.item_registered(0);
        };
        QString detail;
        QTimer hand; // a run's logging does display work, timers included: wait for the box
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                detail = box->informativeText();
                box->accept();
            }
        });
        hand.start(10);
        app.run_button()->click();
        EXPECT_EQ(detail.contains(still_signed_in), c.said) << c.what;
        // The fixture's clock returns its `now` member, which is not advanced here, so the run
        // starts and ends at the same time and takes 0 seconds. If no box had shown, detail would
        // be empty and this would fail as well.
        EXPECT_TRUE(detail.endsWith(u"소요 0초"_s)) << c.what;
    }
}

TEST(WindowBoxes, ThePictureIsCopiedAndSavedAsANewFileForItsOwnerOnly)
{
    const QByteArray png = red_png();
    FailureScreenshotDialog dialog(png, u"127.0.0.1:8080"_s, QDateTime(QDate(2027, 1, 4), QTime(9, 5, 7)), nullptr);
    // The colon before the port, which Windows does not allow in file names, becomes an
    // underscore, and date and time are zero-padded: 4 January 2027, 9:05:07 gives
    // 20270104-090507.
    EXPECT_EQ(dialog.suggested_file_name(), u"127.0.0.1_8080-20270104-090507.png"_s);
    QStringList labels;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        labels << button->text();
    EXPECT_TRUE(labels.contains(u"저장…"_s) && labels.contains(u"복사"_s)) << labels.join(u", "_s).toStdString();

    dialog.copy_picture();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(320, 200));

    QTemporaryDir dir;
    const QString fresh = dir.filePath(dialog.suggested_file_name());
    // An empty string means the file was written; a refusal gives a text, as the checks on taken
    // names below expect.
    EXPECT_EQ(write_new_file(fresh, png), QString());
    QFile written(fresh);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), png);
#ifndef _WIN32
    // Qt reports the current user's rights beside the owner's, so those two flags are masked out.
    // What remains must be exactly owner read and write; a group or other right would make it
    // differ.
    EXPECT_EQ(written.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif

    // Nothing that is already there is replaced: a file, a folder, a link.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    // The link points at the picture itself, so a write that followed it would alter the bytes
    // read back at the end.
    ASSERT_TRUE(QFile::link(fresh, dir.filePath(u"link.png"_s)));
    for (const QString &taken : { fresh, dir.filePath(u"folder"_s), dir.filePath(u"link.png"_s) })
        EXPECT_FALSE(write_new_file(taken, "other").isEmpty()) << taken.toStdString();
    // The first readAll left the position at the end of the file.
    written.seek(0);
    EXPECT_EQ(written.readAll(), png);
}

TEST(WindowBoxes, TheLogIsCopiedAndSavedAsUtf8Text)
{
    test::WindowFixture window({ u"10.0.0.9"_s });
    App &app = window.app();
    app.logger().log(u"✅ 로그인 OK"_s);
    EXPECT_EQ(app.copy_log_button()->text(), u"로그 복사"_s);
    EXPECT_EQ(app.save_log_button()->text(), u"로그 저장…"_s);

    app.copy_log_button()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), app.log_text()->toPlainText());
    EXPECT_EQ(QString::fromUtf8(app.log_file_bytes()), app.log_text()->toPlainText());
    // Two empty texts would also pass the comparison above; this shows that the logged line, emoji
    // and Hangul included, is in the bytes.
    EXPECT_TRUE(QString::fromUtf8(app.log_file_bytes()).contains(u"✅ 로그인 OK"_s));
}

} // namespace
} // namespace tavelin
