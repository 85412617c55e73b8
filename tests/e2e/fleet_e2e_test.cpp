/*
 * Runs the command-line program against several simulated printers at once and checks that its
 * exit code, log, summary and CSV report agree with what each simulator recorded. Each case starts
 * its simulators, builds the arguments from their addresses, lets the program end and only then
 * reads the report from the scratch folder. The order of the --printer arguments ties the checks
 * together: summary and report must follow it, although the log lines of parallel printers
 * interleave. The simulators have to outlive the program, because their state is queried after it
 * has exited.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include "cli_process.h"
#include "closed_port.h"
#include "e2e_fixture.h"
#include "live_cli.h"

namespace tavelin::test {
namespace {

// The blank third line is deliberate: the report gives line numbers of the file, not row counts,
// so the two items are expected as 2 and 4. The quoted comma in the first name checks that the
// report quotes it again, and "+21" must come back as it was written.
const QByteArray two_items_csv = "name,host,port,user,pw,pw_confirm\n"
                                 "\"하나, 총무\",192.0.2.10,21,scanner,s3cret!,s3cret!\n"
                                 "\n"
                                 "둘,192.0.2.11,+21,anonymous,,\n";
// Options for a simulator, not for the program: they give the console a password other than the
// one the cases send, so that its sign-in is refused.
const QStringList wrong_password = { QStringLiteral("--admin-password"), QStringLiteral("다른 암호") };

class FleetE2e : public RegistrationE2e
{
protected:
    QString file(const QString &name, const QByteArray &content) const
    {
        return write_file(hygiene.scratch_path(), name, content);
    }
    QString report_path() const { return hygiene.scratch_path() + QStringLiteral("/report.csv"); }
    // The report's lines after its header, checking the byte-order mark and the header on the way.
    QStringList report_lines() const
    {
        QFile report(report_path());
        // A missing report comes back as a single line, so the callers' size checks fail with that
        // text instead of the test reading an empty list.
        if (!report.open(QIODevice::ReadOnly))
            return { QStringLiteral("no report") };
        const QByteArray bytes = report.readAll();
        // The mark's bytes spelled out, so that the product's constant is not checked against itself.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                     "printer,csv_line,name,host,port,user,status,message\r\n"));
        // Drops the three bytes of the mark, then the header. The split is on CRLF alone and does
        // not parse CSV, so a bare line feed inside a message stays within its line; the empty
        // piece after the last CRLF is skipped.
        return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
    }
};

QStringList stdout_lines(const CliResult &result)
{
    return result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each log line whole and naming one of `printers` after its time; the summary's own lines
// excepted, and the continuation lines of a message that spans several.
void expect_lines_name_their_printer(const CliResult &result, const QStringList &printers)
{
    static const QRegularExpression stamp(QStringLiteral(R"(\[\d\d:\d\d:\d\d\] )"));
    bool in_summary = false;
    for (const QString &line : stdout_lines(result)) {
        // A second time stamp within one line would mean that the output of two printers had run
        // together.
        EXPECT_LE(line.count(stamp), 1) << line.toStdString();
        if (!line.startsWith(u'['))
            continue;
        const QString message = line.section(QStringLiteral("] "), 1);
        in_summary = in_summary || message == QStringLiteral("===== 프린터별 결과 =====");
        if (in_summary)
            continue;
        const QString printer = message.section(QStringLiteral(": "), 0, 0);
        EXPECT_TRUE(printers.contains(printer)) << line.toStdString();
    }
}

// The summary: the last lines, one per printer in the given order.
QStringList summary(const CliResult &result, qsizetype printers)
{
    QStringList said;
    for (const QString &line : stdout_lines(result).mid(stdout_lines(result).size() - printers))
        said.append(line.section(QStringLiteral("] "), 1));
    return said;
}

// Five printers three at a time: one refuses connections, one refuses the password. Every other
// printer gets both rows; the log, the summary and the report say which is which; the rows the
// closed printer never got go to another printer through --items once the report's extra columns
// are dropped and the passwords given back.
TEST_F(FleetE2e, FivePrintersThreeAtATimeWithAReport)
{
    // Has to live until the program has ended, since its port is only held while the object
    // exists.
    const ClosedPort closed;
    ASSERT_TRUE(closed.open());
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (const QStringList &options : { quick, quick + wrong_password, quick, quick }) {
        sims.push_back(std::make_unique<SimProcess>(options));
        ASSERT_TRUE(sims.back()->running()) << sims.back()->startup_error().toStdString();
    }
    // The closed port is put in second place, so from there on the indexes differ by one: sims[1],
    // which refuses the password, is printers[2], and sims[3] is printers[4].
    const QStringList printers
        = { sims[0]->address(), closed.address(), sims[1]->address(), sims[2]->address(), sims[3]->address() };
    QStringList arguments = { QStringLiteral("--jobs"), QStringLiteral("3"), QStringLiteral("--admin-id=admin"),
        QStringLiteral("--items"), file(QStringLiteral("items.csv"), two_items_csv), QStringLiteral("--report"),
        report_path() };
    for (const QString &printer : printers)
        arguments += { QStringLiteral("--printer"), printer };
    const QString empty;

    const CliResult result = run_cli(arguments, &empty);

    // An unreachable printer together with a refused sign-in is expected to give 1; in the check
    // below, where the refused sign-in is the only failure, the code is 4.
    EXPECT_EQ(result.exit_code, 1) << result.err.toStdString();
    EXPECT_EQ(sims[0]->entry_count(), 2);
    EXPECT_EQ(sims[1]->entry_count(), 0);
    // Exactly one failed attempt: the program must not try the same refused password again for the
    // second row.
    EXPECT_EQ(sims[1]->state().value(QStringLiteral("failed_sign_ins")).toInt(), 1);
    EXPECT_EQ(sims[2]->entry_count(), 2);
    EXPECT_EQ(sims[3]->entry_count(), 2);
    expect_lines_name_their_printer(result, printers);
    const QString done = QStringLiteral("%1: 완료 — 등록됨 2, 확인 필요 0, 실패 0, 미시도 0");
    EXPECT_EQ(summary(result, 5),
        (QStringList { done.arg(printers[0]),
            QStringLiteral("%1: 오류 — 등록됨 0, 확인 필요 0, 실패 0, 미시도 2").arg(printers[1]),
            QStringLiteral("%1: 오류 — 등록됨 0, 확인 필요 0, 실패 0, 미시도 2").arg(printers[2]),
            done.arg(printers[3]), done.arg(printers[4]) }))
        << result.out.toStdString();
    // Three started before any ended; the fourth only once one had.
    const QStringList lines = stdout_lines(result);
    // indexOf() with a regular expression needs the whole string to match, hence the ".*" on both
    // sides. This finds the first result line of whichever printer ended first.
    const qsizetype first_end = lines.indexOf(QRegularExpression(QStringLiteral(".*: 결과: .*")));
    EXPECT_LT(lines.indexOf(QRegularExpression(QStringLiteral(".*: ===== 프린터 3/5: .*"))), first_end);
    EXPECT_GT(lines.indexOf(QRegularExpression(QStringLiteral(".*: ===== 프린터 4/5: .*"))), first_end);
    EXPECT_TRUE(result.err.contains(printers[2] + QStringLiteral(": "))) << result.err.toStdString();

    const QStringList report = report_lines();
    // Five printers with two rows each, grouped by printer in argument order: row r of printer p
    // is at p * 2 + r, so the second row of printers[2] is report[5]. Unattempted rows are listed
    // too.
    ASSERT_EQ(report.size(), 10) << report.join(u'\n').toStdString();
    // What a report line must hold between the printer and the status, starting with the line
    // number in the CSV. There is no password column.
    const QString rows[] = { QStringLiteral("2,\"하나, 총무\",192.0.2.10,21,scanner,"),
        QStringLiteral("4,둘,192.0.2.11,+21,anonymous,") };
    for (int p = 0; p < 5; ++p) {
        const bool registered = p != 1 && p != 2;
        for (int r = 0; r < 2; ++r) {
            const QString line = report[p * 2 + r];
            const QString lead
                = printers[p] + u',' + rows[r] + (registered ? QStringLiteral("등록됨,") : QStringLiteral("미시도,"));
            EXPECT_TRUE(line.startsWith(lead)) << line.toStdString();
            // The failure sits on the row the run ended at, the first.
            EXPECT_EQ(line.size() > lead.size(), !registered && r == 0) << line.toStdString();
        }
    }
    EXPECT_TRUE(report[4].contains(sign_in_hint)) << report[4].toStdString();
    // Each whole text is passed as one "line", so a leak shows up as the complete output that
    // contains it.
    EXPECT_EQ(lines_with_secrets({ result.out, result.err, report.join(u'\n') }, { QStringLiteral("s3cret!") }),
        QStringList {});

    // Rebuilds an items file from the report, the way an operator would for the printer that could
    // not be reached.
    QByteArray fed_back = "name,host,port,user,pw,pw_confirm\r\n";
    const QByteArray passwords[] = { ",s3cret!,s3cret!", ",," };
    for (int r = 0; r < 2; ++r) {
        const QString line = report[2 + r].mid(printers[1].size() + 1);
        // Starts after the line number's comma and stops before the comma that precedes the
        // status. The length is that of rows[r] less its number, that first comma and the last
        // one, which leaves name, host, port and user with their quoting intact; the two password
        // fields are then appended.
        fed_back += line.mid(line.indexOf(u',') + 1, rows[r].size() - rows[r].indexOf(u',') - 2).toUtf8() + passwords[r]
            + "\r\n";
    }
    SimProcess again(quick);
    ASSERT_TRUE(again.running()) << again.startup_error().toStdString();
    const CliResult rerun = run_cli({ QStringLiteral("--printer"), again.address(), QStringLiteral("--admin-id=admin"),
                                        QStringLiteral("--items"), file(QStringLiteral("again.csv"), fed_back) },
        &empty);
    EXPECT_EQ(rerun.exit_code, 0) << rerun.err.toStdString() << fed_back.toStdString();
    // The rows that took the detour through the report must end up exactly as those registered
    // directly.
    EXPECT_EQ(again.state().value(QStringLiteral("entries")).toArray(),
        sims[0]->state().value(QStringLiteral("entries")).toArray());
    expect_clean();
}

// The check signs in and out of each printer, registers nothing and needs no items file; a refused
// password ends it with 4.
TEST_F(FleetE2e, CheckOfThreePrintersNamesTheRefusedSignIn)
{
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (const QStringList &options : { quick, quick + wrong_password, quick }) {
        sims.push_back(std::make_unique<SimProcess>(options));
        ASSERT_TRUE(sims.back()->running()) << sims.back()->startup_error().toStdString();
    }
    const QStringList printers = { sims[0]->address(), sims[1]->address(), sims[2]->address() };
    QStringList arguments = { QStringLiteral("--check"), QStringLiteral("--jobs=3"), QStringLiteral("--admin-id"),
        QStringLiteral("admin"), QStringLiteral("--report"), report_path() };
    for (const QString &printer : printers)
        arguments += { QStringLiteral("--printer"), printer };
    const QString empty;

    const CliResult result = run_cli(arguments, &empty);

    EXPECT_EQ(result.exit_code, 4) << result.err.toStdString();
    for (int p : { 0, 2 }) {
        const QJsonObject state = sims[p]->state();
        EXPECT_EQ(state.value(QStringLiteral("sign_ins")).toInt(), 1) << p;
        EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), 1) << p;
        EXPECT_EQ(state.value(QStringLiteral("entries")).toArray().size(), 0) << p;
    }
    EXPECT_TRUE(result.out.contains(printers[0] + QStringLiteral(": ✅ 접속 확인 성공"))) << result.out.toStdString();
    const QStringList said = summary(result, 3);
    ASSERT_EQ(said.size(), 3);
    EXPECT_EQ(said[0], printers[0] + QStringLiteral(": 접속 확인 성공"));
    // The operator's reason first.
    EXPECT_TRUE(said[1].startsWith(printers[1] + QStringLiteral(": 오류 — ") + sign_in_hint)) << said[1].toStdString();
    EXPECT_EQ(said[2], printers[2] + QStringLiteral(": 접속 확인 성공"));
    const QStringList report = report_lines();
    ASSERT_EQ(report.size(), 3);
    // Without items there is one line per printer, and the five columns from csv_line to user are
    // empty: six commas between the address and the status. The comma at the end precedes an empty
    // message.
    EXPECT_EQ(report[0], printers[0] + QStringLiteral(",,,,,,접속 확인 성공,"));
    EXPECT_TRUE(report[1].startsWith(printers[1] + QStringLiteral(",,,,,,실패,") + sign_in_hint))
        << report[1].toStdString();
    EXPECT_EQ(report[2], printers[2] + QStringLiteral(",,,,,,접속 확인 성공,"));
    expect_clean();
}

// Ctrl+C while two printers run: each finishes its item in progress and signs out, the other two
// never start, and the report says so.
TEST_F(FleetE2e, CtrlCDuringTwoAtATimeSignsBothOutAndStartsNoOther)
{
    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList arguments = { QStringLiteral("--jobs=2"), QStringLiteral("--admin-id=admin"), QStringLiteral("--items"),
        file(QStringLiteral("items.csv"),
            "name,host,port,user,pw,pw_confirm\n하나,192.0.2.10,21,u,,\n둘,192.0.2.11,21,u,,\n"
            "셋,192.0.2.12,21,u,,\n넷,192.0.2.13,21,u,,\n"),
        QStringLiteral("--report"), report_path() };
    for (int p = 0; p < 4; ++p) {
        sims.push_back(std::make_unique<SimProcess>(quick));
        ASSERT_TRUE(sims.back()->running()) << sims.back()->startup_error().toStdString();
        arguments += { QStringLiteral("--printer"), sims.back()->address() };
    }
    LiveCli cli(arguments, QString());
    // Waits until both printers have begun their second of four items, so the interrupt arrives
    // with one item done, one in progress and others still to come.
    for (int p = 0; p < 2; ++p)
        ASSERT_TRUE(cli.wait_for_output(sims[p]->address() + QStringLiteral(": 등록 시작(FTP): 이름='둘'"), 120000));
    cli.interrupt();
    const CliResult result = cli.finish(120000);

    // 128 + SIGINT (2), the shell's convention for a program ended by Ctrl+C.
    EXPECT_EQ(result.exit_code, 130) << result.out.toStdString() << result.err.toStdString();
    const QStringList report = report_lines();
    ASSERT_EQ(report.size(), 16) << report.join(u'\n').toStdString();
    for (int p = 0; p < 4; ++p) {
        const QJsonObject state = sims[p]->state();
        // The anchor and the closing comma keep port 5000 from also matching 50001, and escaping
        // makes the dots literal.
        const QStringList own = report.filter(QRegularExpression(
            QStringLiteral("^") + QRegularExpression::escape(sims[p]->address()) + QStringLiteral(",")));
        ASSERT_EQ(own.size(), 4) << p;
        const int registered = static_cast<int>(own.filter(QStringLiteral(",등록됨,")).size());
        EXPECT_EQ(state.value(QStringLiteral("entries")).toArray().size(), registered) << p;
        if (p < 2) {
            EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), 1) << p;
            // The first item and the one in progress must both be there. The count may be 3, since
            // the printer that reached its second item sooner goes on while the test waits for the
            // other.
            EXPECT_GE(registered, 2) << p;
            EXPECT_LT(registered, 4) << p;
            EXPECT_EQ(state.value(QStringLiteral("wizards_open")).toInt(), 0) << p;
        } else {
            EXPECT_EQ(state.value(QStringLiteral("sign_ins")).toInt(), 0) << p;
            EXPECT_EQ(own.filter(QStringLiteral(",미시도,시작하지 않음")).size(), 4) << p;
        }
    }
    // Only the last two lines are compared, those of the printers that never started; the counts
    // of the first two vary with timing.
    const QStringList said = summary(result, 2);
    EXPECT_EQ(said,
        (QStringList { sims[2]->address() + QStringLiteral(": 시작 안 함 (중지)"),
            sims[3]->address() + QStringLiteral(": 시작 안 함 (중지)") }))
        << result.out.toStdString();
    // Naming just the two started printers also proves that the others logged nothing before the
    // summary.
    expect_lines_name_their_printer(result, { sims[0]->address(), sims[1]->address() });
    expect_clean();
}

} // namespace
} // namespace tavelin::test
