// Renders the window into a PNG for the documentation: three destinations registered on the
// printer-console simulator (127.0.0.1) through the product's run, with headless Chromium. With
// --fail-at-item K the simulator rejects the K-th destination, and the engine's default limit is
// short, so that the picture shows a run that failed midway. With --paste, five rows pasted from a
// spreadsheet into the first field of a fresh window, not run.
//   tavelin-window-shot OUT.png [--no-run | --paste | --fail-at-item K]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/app.h"
#include "app/application_setup.h"
#include "box_watcher.h"
#include "console-sim/console_sim_server.h"
#include "isolated_register.h"
#include "ui/destination_table.h"
#include "ui/display_work.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void type_three_rows(tavelin::DestinationTable &table)
{
    table.add_row();
    table.add_row();
    const QString names[] = { u"스캔-총무팀"_s, u"스캔-영업팀"_s, u"스캔-개발팀"_s };
    for (int i = 0; i < 3; ++i) {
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    tavelin::prepare_application(application);
    const bool paste = argc == 3 && std::strcmp(argv[2], "--paste") == 0;
    const bool no_run = paste || (argc == 3 && std::strcmp(argv[2], "--no-run") == 0);
    const int fail_at_item = argc == 4 && std::strcmp(argv[2], "--fail-at-item") == 0 ? std::atoi(argv[3]) : 0;
    if (argc < 2 || argc > 4 || (argc == 3 && !no_run) || (argc == 4 && fail_at_item <= 0)) {
        std::fputs("usage: tavelin-window-shot OUT.png [--no-run | --paste | --fail-at-item K]\n", stderr);
        return 2;
    }
    const bool run = !no_run;
    const QString out = QString::fromLocal8Bit(argv[1]);

    tavelin::sim::SimOptions options;
    options.admin_password = "admin-pass";
    options.fail_at_item = fail_at_item;
    tavelin::sim::ConsoleSimServer simulator(options);
    const int port = simulator.start();
    if (port <= 0)
        return 1;
    const QString printer = u"127.0.0.1:%1"_s.arg(port);

    const int default_timeout_ms = fail_at_item > 0 ? 3000 : 30000;
    tavelin::App window([&] { return QStringList { printer }; },
        tavelin::test::isolated_register(tavelin::process_display_work, default_timeout_ms));
    window.admin_pw_entry()->setText(u"admin-pass"_s);
    window.headful_check()->setChecked(false);
    tavelin::DestinationTable &table = *window.table();
    if (paste)
        paste_five_rows(table);
    else
        type_three_rows(table);
    window.show();

    tavelin::test::BoxWatcher boxes;
    int status = 1;
    QTimer::singleShot(300, &window, [&] {
        if (run)
            window.run_button()->click();
        QTimer::singleShot(300, &window, [&] {
            status = window.grab().save(out) && boxes.boxes.size() == (run ? 1u : 0u) ? 0 : 1;
            QApplication::quit();
        });
    });
    application.exec();
    simulator.stop();
    return status;
}
