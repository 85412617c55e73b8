// Renders the window into a PNG for the documentation: three destinations registered on the
// printer-console simulator (127.0.0.1) through the product's run, with headless Chromium. With
// --fail-at-item K the simulator rejects the K-th destination, and the engine's default limit is
// short, so that the picture shows a run that failed midway. With --paste, five rows pasted from a
// spreadsheet into the first field of a fresh window, not run. With --in-progress, five rows, taken
// while the third is in the wizard. With --failure-dialog, the second destination rejected and the
// picture is of the dialog that the failure box opens. --in-progress-dark: the same on a dark theme.
// --timeout-box: the simulator's address book never comes back after the first destination, and the
// picture is of the time-out's box; --wrong-password-box and --address-book-full: the box of a run
// that a wrong administrator password, or a console whose address book is full, ended.
// With --stop-requested, five rows and "중지" pressed while the third is in the wizard, taken right
// after the press. With --edited, three rows registered, then the second edited and taken.
//   tavelin-window-shot OUT.png [--no-run | --paste | --in-progress[-dark] | --failure-dialog |
//                                 --timeout-box | --wrong-password-box | --address-book-full |
//                                 --stop-requested | --edited | --fail-at-item K]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include "app/app.h"
#include "app/application_setup.h"
#include "box_watcher.h"
#include "console-sim/console_sim_server.h"
#include "isolated_register.h"
#include "ui/destination_table.h"
#include "ui/display_work.h"
#include "ui/failure_screenshot_dialog.h"
#include "window_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void type_rows(tavelin::DestinationTable &table, int count)
{
    while (static_cast<int>(table.rows().size()) < count)
        table.add_row();
    const QString names[]
        = { u"스캔-총무팀"_s, u"스캔-영업팀"_s, u"스캔-개발팀"_s, u"스캔-회계팀"_s, u"스캔-인사팀"_s };
    for (int i = 0; i < count; ++i) {
        const tavelin::DestinationRow &row = table.rows()[std::size_t(i)];
        row.name->setText(names[i]);
        row.host->setText(u"192.168.0.%1"_s.arg(10 + i));
        row.user->setText(u"scan%1"_s.arg(i + 1));
        row.pw->setText(u"secret"_s);
        row.pw_confirm->setText(u"secret"_s);
    }
}

// As a spreadsheet copies them: a header line, tabs between cells, CRLF after each line.
void paste_five_rows(tavelin::DestinationTable &table)
{
    QGuiApplication::clipboard()->setText(u"이름\tFTP 서버 IP\t포트\t계정\t암호\t암호확인\r\n"
                                          "스캔-총무팀\t192.168.0.11\t21\tscan-gen\tsecret1\tsecret1\r\n"
                                          "스캔-영업팀\t192.168.0.12\t21\tscan-sales\tsecret2\tsecret2\r\n"
                                          "스캔-개발팀\t192.168.0.13\t2121\tscan-dev\tsecret3\tsecret3\r\n"
                                          "\"스캔 \"\"3층\"\"\"\t192.168.0.14\t21\tanonymous\t\t\r\n"
                                          "스캔-회계팀\t192.168.0.15\t21\tscan-acc\tsecret5\tsecret5\r\n"_s);
    QLineEdit *first = table.rows().front().name;
    const QKeyCombination keys = QKeySequence(QKeySequence::Paste)[0];
    QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
    QApplication::sendEvent(first, &press);
}

// A dark theme as desktops offer one.
QPalette dark_palette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x7e, 0xc6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return palette;
}

// While the run goes on: once the third row is in the wizard, the window as it is then.
void grab_when_third_row_in_progress(tavelin::App &window, const QString &out, bool &saved)
{
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, &out, &saved, poll] {
        if (tavelin::test::statuses(*window.table()).value(2) != u"진행 중"_s)
            return;
        poll->stop();
        saved = window.grab().save(out);
    });
    poll->start(20);
}

// Once the third row is in the wizard, presses "중지" and takes the window as the press left it.
void grab_after_stop_press(tavelin::App &window, const QString &out, bool &saved)
{
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, &out, &saved, poll] {
        if (tavelin::test::statuses(*window.table()).value(2) != u"진행 중"_s)
            return;
        poll->stop();
        window.stop_button()->click();
        saved = window.grab().save(out);
    });
    poll->start(20);
}

// Presses "실패 당시 화면…" in the failure box, takes the dialog, and closes both.
void grab_failure_dialog(tavelin::App &window, const QString &out, bool &saved)
{
    auto *hand = new QTimer(&window);
    QObject::connect(hand, &QTimer::timeout, &window, [&out, &saved] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<tavelin::FailureScreenshotDialog *>(modal)) {
            saved = dialog->grab().save(out);
            dialog->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            for (QAbstractButton *button : box->buttons())
                if ((button->text() == u"실패 당시 화면…"_s) != saved) {
                    button->click();
                    return;
                }
        }
    });
    hand->start(50);
}

// Takes the first message box the run shows, then answers it as the box watcher would.
void grab_box(tavelin::App &window, const QString &out, bool &saved)
{
    auto *hand = new QTimer(&window);
    QObject::connect(hand, &QTimer::timeout, &window, [&out, &saved, hand] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        hand->stop();
        saved = box->grab().save(out);
        std::fprintf(stderr, "%s\n", qPrintable(box->text()));
        box->buttons().value(0)->click();
    });
    hand->start(50);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    tavelin::prepare_application(application);
    if (argc == 3 && std::strcmp(argv[2], "--in-progress-dark") == 0)
        QApplication::setPalette(dark_palette());
    const auto mode = [&](const char *name) { return argc == 3 && std::strcmp(argv[2], name) == 0; };
    const bool paste = mode("--paste");
    const bool dark = mode("--in-progress-dark");
    const bool in_progress = dark || mode("--in-progress");
    const bool failure_dialog = mode("--failure-dialog");
    const bool timeout_box = mode("--timeout-box");
    const bool wrong_password_box = mode("--wrong-password-box");
    const bool address_book_full = mode("--address-book-full");
    const bool box_only = timeout_box || wrong_password_box || address_book_full;
    const bool stop_requested = mode("--stop-requested");
    const bool edited = mode("--edited");
    const bool no_run = paste || mode("--no-run");
    const int fail_at_item = failure_dialog                        ? 2
        : argc == 4 && std::strcmp(argv[2], "--fail-at-item") == 0 ? std::atoi(argv[3])
                                                                   : 0;
    if (argc < 2 || argc > 4
        || (argc == 3 && !no_run && !in_progress && !failure_dialog && !box_only && !stop_requested && !edited)
        || (argc == 4 && fail_at_item <= 0)) {
        std::fputs("usage: tavelin-window-shot OUT.png [--no-run | --paste | --in-progress[-dark] | "
                   "--failure-dialog | --timeout-box | --wrong-password-box | --address-book-full | "
                   "--stop-requested | --edited | --fail-at-item K]\n",
            stderr);
        return 2;
    }
    const bool run = !no_run;
    const QString out = QString::fromLocal8Bit(argv[1]);

    tavelin::sim::SimOptions options;
    options.admin_password = "admin-pass";
    options.fail_at_item = fail_at_item;
    options.address_book_full = address_book_full;
    options.stall_after_registration = timeout_box;
    // A slower console, so that the picture of a run in progress is taken well inside the third wizard.
    if (in_progress || stop_requested)
        options.step_delay_ms = 400;
    tavelin::sim::ConsoleSimServer simulator(options);
    const int port = simulator.start();
    if (port <= 0)
        return 1;
    const QString printer = u"127.0.0.1:%1"_s.arg(port);

    const int default_timeout_ms = fail_at_item > 0 || box_only ? 3000 : 30000;
    tavelin::App window([&] { return QStringList { printer }; },
        tavelin::test::isolated_runs(tavelin::process_display_work, default_timeout_ms).register_items);
    window.admin_pw_field()->setText(wrong_password_box ? u"wrong-pass"_s : u"admin-pass"_s);
    window.headful_check()->setChecked(false);
    tavelin::DestinationTable &table = *window.table();
    if (paste)
        paste_five_rows(table);
    else
        type_rows(table, in_progress || stop_requested ? 5 : 3);
    window.show();

    std::optional<tavelin::test::BoxWatcher> boxes;
    bool saved = false;
    if (failure_dialog)
        grab_failure_dialog(window, out, saved);
    else if (box_only)
        grab_box(window, out, saved);
    else
        boxes.emplace();
    if (in_progress)
        grab_when_third_row_in_progress(window, out, saved);
    if (stop_requested)
        grab_after_stop_press(window, out, saved);
    int status = 1;
    QTimer::singleShot(300, &window, [&] {
        if (run)
            window.run_button()->click();
        QTimer::singleShot(300, &window, [&] {
            if (edited)
                table.rows()[1].port->setText(u"2121"_s);
            if (!in_progress && !failure_dialog && !box_only && !stop_requested)
                saved = window.grab().save(out) && boxes->boxes.size() == (run ? 1u : 0u);
            status = saved ? 0 : 1;
            QApplication::quit();
        });
    });
    application.exec();
    simulator.stop();
    return status;
}
