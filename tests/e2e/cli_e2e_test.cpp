/*
 * Starts the command-line program as a process of its own, lets it work on a simulated printer
 * console, and checks its exit status, both output streams and the report. A test starts the
 * simulator, writes a CSV and runs the program to its end; where something must happen midway, it
 * keeps the program live and waits for a certain log line first. The simulator's own state
 * (entries, sign-ins, sign-outs, requests) is a second witness beside the log. Tests that run
 * against a console finish with expect_clean, after the program has exited.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cli_process.h"
#include "closed_port.h"
#include "e2e_fixture.h"
#include "items/utf8_bom.h"
#include "live_cli.h"
#include "scoped_tmpdir.h"

namespace tavelin::test {
namespace {

// The rows try different spellings: a plain one, then a quoted name with a comma and doubled
// quotes, blanks around the host and a port written +2121, then a port in full-width digits. The
// blanks inside the quoted password belong to it. A BOM stands in front, and lines end in CR LF.
const QByteArray three_items_csv = QByteArray(utf8_bom)
    + "name,host,port,user,pw,pw_confirm\r\n"
      "스캔-총무팀,192.0.2.10,21,scanner,s3cret!,s3cret!\r\n"
      "\"Scan, \"\"Reception\"\"\", 192.0.2.11 ,+2121,anonymous,,\r\n"
      "영업팀 스캔,192.0.2.12,２１,user.name,\" p@ss word \",\" p@ss word \"\r\n";

const QByteArray header = "name,host,port,user,pw,pw_confirm\n";
// Unlike the file above it has no BOM and plain LF ends. The second row leaves both password
// columns empty, which is accepted.
const QByteArray two_items_csv = header + "하나,192.0.2.10,21,scanner,s3cret!,s3cret!\n둘,192.0.2.11,21,scanner,,\n";

// Adds the command line and the input file to the base fixture. The administrator's password is
// not among the options; each test hands it to the runner, for the environment variable or for
// standard input.
class CliE2e : public RegistrationE2e
{
protected:
    QStringList options(const QString &printer, const QString &csv) const
    {
        return { QStringLiteral("--printer"), printer, QStringLiteral("--admin-id"), QStringLiteral("admin"),
            QStringLiteral("--items"), csv };
    }
    // The name is the same at each call, so a test that needs another file beside this one has to
    // write it under its own name, as the test on skipped rows does with three.csv.
    QString csv_file(const QByteArray &content) const
    {
        return write_file(hygiene.scratch_path(), QStringLiteral("items.csv"), content);
    }
};

// Empty parts are dropped because the final line end would otherwise leave an empty last element,
// which has no time stamp.
QStringList stdout_lines(const CliResult &result)
{
    return result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(CliE2e, RegistersACsvOfThreeItemsAndExitsZero)
{
    // The password is Korean, so the run also shows that text outside ASCII reaches the sign-in
    // form whole.
    SimProcess sim(quick + QStringList { QStringLiteral("--admin-password"), QStringLiteral("관리자-암호") });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString password = QStringLiteral("관리자-암호");

    const CliResult result = run_cli(options(sim.address(), csv_file(three_items_csv)), &password);

    EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    EXPECT_EQ(sim.state().value(QStringLiteral("entries")).toArray(), three_entries());
    const QStringList lines = stdout_lines(result);
    ASSERT_FALSE(lines.isEmpty());
    // Each line of the log starts with a time such as "[09:05:07] "; messages() is used below to
    // compare the texts without it.
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\] )")))) << line.toStdString();
    EXPECT_EQ(messages(result).first(), QStringLiteral("========== 실행 시작(FTP) =========="));
    EXPECT_TRUE(messages(result).contains(QStringLiteral("✅ 전체 완료 (로그아웃 포함)")));
    EXPECT_EQ(messages(result).last(), QStringLiteral("결과: 등록됨 3, 확인 필요 0, 실패 0, 미시도 0"));
    // Gives the lines in which a secret was found, so an empty list is wanted. The passwords from
    // the CSV are looked for as well as the administrator's.
    EXPECT_EQ(lines_with_secrets(
                  { result.out, result.err }, { password, QStringLiteral("s3cret!"), QStringLiteral("p@ss word") }),
        QStringList {});
    expect_clean();
}

// Korean Excel's plain CSV: code page 949 and the table's own header. The names reach the console as
// the operator typed them, "똠" (only in the code page's extension) included.
TEST_F(CliE2e, RegistersAFileKoreanExcelSavedInCodePage949)
{
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    // The literal is broken after \x8C because a hexadecimal escape takes in all hexadecimal
    // digits that follow, and the letter c is one. Joined up, the two bytes would become a single
    // escape that is out of range.
    const QByteArray cp949 = "\xC0\xCC\xB8\xA7,FTP \xBC\xAD\xB9\xF6 IP,\xC6\xF7\xC6\xAE,\xB0\xE8\xC1\xA4,"
                             "\xBE\xCF\xC8\xA3,\xBE\xCF\xC8\xA3\xC8\xAE\xC0\xCE\r\n"
                             "\xC3\xD1\xB9\xAB\xC6\xC0,192.0.2.10,21,scanner,,\r\n"
                             "\x8C"
                             "c\xBE\xE4,192.0.2.11,21,scanner,,\r\n";
    // A pointer to an empty string sets the variable to nothing, which counts as a password given;
    // a null pointer leaves the variable out.
    const QString empty;

    const CliResult result = run_cli(options(sim.address(), csv_file(cp949)), &empty);

    EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    // The note on the encoding comes ahead of the line that opens the run, since the file is read
    // before any printer is contacted.
    EXPECT_EQ(messages(result).mid(0, 2),
        (QStringList { QStringLiteral("CSV 인코딩: CP949(EUC-KR)로 읽음"),
            QStringLiteral("========== 실행 시작(FTP) ==========") }));
    QStringList names;
    for (const QJsonValue &entry : sim.state().value(QStringLiteral("entries")).toArray())
        names.append(entry.toObject().value(QStringLiteral("name")).toString());
    // Names are read back from the simulator and not from the log, so this covers the whole way
    // from the file's bytes to the console.
    EXPECT_EQ(names, (QStringList { QStringLiteral("총무팀"), QStringLiteral("똠얌") }));
    expect_clean();
}

// Unsetting leaves the value in the block the process started with, readable in /proc for its life.
TEST_F(CliE2e, ThePasswordVariableIsGoneFromTheProcesssEnvironmentDuringTheRun)
{
    const QString password = QStringLiteral("환경-S3cret!");
    SimProcess sim(quick + QStringList { QStringLiteral("--admin-password"), password });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    LiveCli cli(options(sim.address(), csv_file(two_items_csv)), password);
    // By the time the sign-in is submitted the program has read the variable, so the block is
    // examined after the point where the value should have gone.
    ASSERT_TRUE(cli.wait_for_output(QStringLiteral("로그인 제출"), 120000));
    QFile environment(QStringLiteral("/proc/%1/environ").arg(cli.pid()));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    const QByteArray block = environment.readAll();
    // A block that came back empty would pass the next check for the wrong reason; PATH shows that
    // there was something to search.
    EXPECT_TRUE(block.contains("PATH=")) << "the block was read";
    EXPECT_FALSE(block.contains(password.toUtf8()));
    // The run is let through to its end, which shows that it can do without the variable once the
    // password is read.
    const CliResult result = cli.finish(120000);
    EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    expect_clean();
}

// The line, its CR and nothing else are taken off (the blanks at both ends stay); the variable, set
// to something else, is not used.
TEST_F(CliE2e, PasswordFromStandardInputComesBeforeTheVariable)
{
    // The blanks at both ends are part of the password. If the program trimmed the line, the
    // simulator would refuse the sign-in.
    const QString password = QStringLiteral(" 관리자 암호 ");
    SimProcess sim(quick + QStringList { QStringLiteral("--admin-password"), password });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString wrong = QStringLiteral("variable");

    // The input has a CR LF end and a second line, so neither the CR nor "next line" may become
    // part of the password.
    const CliResult result = run_cli_with_input(
        options(sim.address(), csv_file(two_items_csv)) + QStringList { QStringLiteral("--password-stdin") },
        password.toUtf8() + "\r\nnext line\n", &wrong);

    EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    const QJsonObject state = sim.state();
    EXPECT_EQ(state.value(QStringLiteral("entries")).toArray().size(), 2);
    // Zero refused attempts rules out that the variable's value was tried first and standard input
    // only afterwards.
    EXPECT_EQ(state.value(QStringLiteral("failed_sign_ins")).toInt(), 0);
    // Looked for without the outer blanks, so that a trimmed copy in the output would be found
    // too.
    EXPECT_EQ(lines_with_secrets({ result.out, result.err }, { QStringLiteral("관리자 암호") }), QStringList {});
    expect_clean();
}

// One command line and what it must lead to. Members after the one with a default value still have
// to be given, so each row spells out the password flag.
struct ExitCase
{
    const char *what;
    // A null array means that no --items option is added, for rows that name their own file or
    // need none.
    QByteArray csv;
    QStringList options; // "PRINTER" stands for the live simulator, "CLOSED" for a closed loopback port
    bool password = true; // TAVELIN_ADMIN_PASSWORD set (empty)
    int exit_code;
    QString err; // what standard error holds; "PRINTER" and "CLOSED" as above
};

// Every input problem is found before anything starts: the live simulator never hears from them.
TEST_F(CliE2e, InputProblemsAndFailuresGiveTheirExitStatus)
{
    // Held for the whole test, so that the address taken from it keeps referring to a port where
    // nothing answers.
    const ClosedPort closed_port;
    ASSERT_TRUE(closed_port.open());
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString closed = closed_port.address();
    const QString admin = QStringLiteral("--admin-id=admin");
    const QString printer = QStringLiteral("--printer=PRINTER");
    // One faultless row, so that a case using it can fail only through its options.
    const QByteArray good = header + "a,h,21,u,,\n";
    const std::vector<ExitCase> cases = {
        { "malformed csv", header + "a,b\n", { printer, admin }, true, 2,
            QStringLiteral(".csv 2행: 값이 6개여야 하는데 2개입니다.") },
        { "no printer", good, { admin }, true, 2, QStringLiteral("프린터 주소를 지정하세요: --printer") },
        { "a scheme in the address", good, { QStringLiteral("--printer=http://PRINTER"), admin }, true, 2,
            QStringLiteral(
                "프린터 주소 형식이 올바르지 않습니다: http://PRINTER (예: 192.168.0.50, mfp-3f.example.local:8080)") },
        { "a bad second address", good, { printer, QStringLiteral("--printer=PRINTER/web"), admin }, true, 2,
            QStringLiteral("프린터 주소 형식이 올바르지 않습니다: PRINTER/web") },
        { "the same printer twice", good, { printer, QStringLiteral("--printer=PRINTER "), admin }, true, 2,
            QStringLiteral("같은 프린터 주소가 두 번 있습니다: PRINTER") },
        { "the same printer in IPv6 form", good,
            { printer, QStringLiteral("--printer=[::ffff:127.0.0.1]:PORT"), admin }, true, 2,
            QStringLiteral("같은 프린터 주소가 두 번 있습니다: [::ffff:127.0.0.1]:PORT") },
        { "a hexadecimal IPv4 form", good, { QStringLiteral("--printer=0x7f000001:PORT"), admin }, true, 2,
            QStringLiteral("프린터 주소 형식이 올바르지 않습니다: 0x7f000001:PORT") },
        { "a dotted quad inside IPv6", good, { QStringLiteral("--printer=[f:12.0.0.1::]"), admin }, true, 2,
            QStringLiteral("프린터 주소 형식이 올바르지 않습니다: [f:12.0.0.1::]") },
        { "bad port names its line", header + "a,h,21,u,,\n\nb,h,2l,u,,\n", { printer, admin }, true, 2,
            QStringLiteral(".csv 4행: 포트 번호가 숫자가 아닙니다: 2l") },
        { "a port out of range", header + "a,h,21,u,,\nb,h,0,u,,\n", { printer, admin }, true, 2,
            QStringLiteral(".csv 3행: 포트 번호가 범위(1-65535)를 벗어났습니다: 0") },
        { "a stray argument named by its position", good, { printer, admin, QStringLiteral("MyS3cret!") }, true, 2,
            QStringLiteral("알 수 없는 인수입니다: 3번째 인수 (사용법: tavelin-cli --help)") },
        { "password mismatch names its line", header + "a,h,21,u,x,y\n", { printer, admin }, true, 2,
            QStringLiteral(".csv 2행: 암호/암호확인이 다릅니다: a") },
        { "a line break in a quoted name", header + "a,h,21,u,,\n\"b\nc\",h,21,u,,\n", { printer, admin }, true, 2,
            QStringLiteral(".csv 3행: name에 줄바꿈이나 제어 문자가 있습니다.") },
        { "items from a device", {}, { printer, admin, QStringLiteral("--items=/dev/zero") }, true, 2,
            QStringLiteral("/dev/zero: CSV 파일을 열 수 없습니다 (일반 파일이 아닙니다)") },
        { "items missing", {}, { printer, admin, QStringLiteral("--items=/nonexistent/items.csv") }, true, 2,
            QStringLiteral("/nonexistent/items.csv: CSV 파일을 열 수 없습니다 (파일이 없습니다)") },
        { "no admin id", good, { printer }, true, 2, QStringLiteral("관리자 ID를 지정하세요: --admin-id") },
        { "a blank admin id", good, { printer, QStringLiteral("--admin-id= ") }, true, 2,
            QStringLiteral("관리자 ID를 지정하세요: --admin-id") },
        { "no password source", good, { printer, admin }, false, 2,
            QStringLiteral("관리자 암호를 지정하세요: TAVELIN_ADMIN_PASSWORD, --password-stdin 또는 터미널 입력") },
        { "too many jobs", good, { printer, admin, QStringLiteral("--jobs=17") }, true, 2,
            QStringLiteral("--jobs는 1부터 16까지의 수여야 합니다: 17") },
        { "no jobs", good, { printer, admin, QStringLiteral("--jobs"), QStringLiteral("0") }, true, 2,
            QStringLiteral("--jobs는 1부터 16까지의 수여야 합니다: 0") },
        { "a report in no folder", good, { printer, admin, QStringLiteral("--report=/nonexistent/report.csv") }, true,
            2, QStringLiteral("보고서 파일을 쓸 수 없습니다: /nonexistent/report.csv") },
        { "the report over the items file", good, { printer, admin, QStringLiteral("--report=ITEMS") }, true, 2,
            QStringLiteral("보고서 파일을 쓸 수 없습니다: ITEMS (--items 파일과 같은 파일입니다)") },
        { "a port the browser refuses", good, { QStringLiteral("--printer=127.0.0.1:6667"), admin }, true, 2,
            QStringLiteral("포트 6667번은 브라우저가 접속을 막는 포트입니다") },
        { "a check without an admin id", {}, { QStringLiteral("--check"), printer }, true, 2,
            QStringLiteral("관리자 ID를 지정하세요: --admin-id") },
        { "unknown option", good, { QStringLiteral("--password"), QStringLiteral("x") }, true, 2,
            QStringLiteral("알 수 없는 옵션입니다: --password") },
        { "console unreachable", good, { QStringLiteral("--printer=CLOSED"), admin }, true, 1, QString() },
    };
    const QString empty;
    // The path csv_file writes to, worked out here because the report case needs it before the
    // file is written.
    const QString items_path = hygiene.scratch_path() + QStringLiteral("/items.csv");
    for (const ExitCase &c : cases) {
        QStringList arguments;
        // The replacement is case-sensitive, so "--printer" and "--report" stay as they are while
        // PRINTER and PORT are filled in. The port is known only once the simulator runs, which is
        // why the table holds words in its place.
        for (const QString &option : c.options)
            arguments.append(QString(option)
                                 .replace(QStringLiteral("PRINTER"), sim.address())
                                 .replace(QStringLiteral("CLOSED"), closed)
                                 .replace(QStringLiteral("ITEMS"), items_path)
                                 .replace(QStringLiteral("PORT"), QString::number(sim.port())));
        // isNull and not isEmpty: the question is whether the row gave a file at all.
        if (!c.csv.isNull())
            arguments += { QStringLiteral("--items"), csv_file(c.csv) };
        const CliResult result = run_cli(arguments, c.password ? &empty : nullptr);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err.toStdString();
        EXPECT_FALSE(result.err.isEmpty()) << c.what;
        // Messages quote the operator's own arguments, so the expected text needs the same words
        // filled in.
        const QString err = QString(c.err)
                                .replace(QStringLiteral("PRINTER"), sim.address())
                                .replace(QStringLiteral("ITEMS"), items_path)
                                .replace(QStringLiteral("PORT"), QString::number(sim.port()));
        EXPECT_TRUE(result.err.contains(err)) << c.what << ": " << result.err.toStdString();
        // A stray argument may be a password typed in the wrong place. The message therefore gives
        // its position, and the text itself must not appear.
        EXPECT_FALSE(result.err.contains(QStringLiteral("MyS3cret!"))) << c.what;
        // With status 2 no run has begun, so the log on standard output must be empty. A console
        // that cannot be reached is left out, as its run did start.
        if (c.exit_code == 2) {
            EXPECT_TRUE(result.out.isEmpty()) << c.what << ": " << result.out.toStdString();
        }
    }
    // One simulator served all cases, so an empty list here covers them together. The unreachable
    // case went to the closed port and leaves no trace in it either.
    EXPECT_EQ(sim.state().value(QStringLiteral("requests")).toArray(), QJsonArray {});
    expect_clean();
}

// A console merely slow to show itself signed in is not taken for one that refused the sign-in.
TEST_F(CliE2e, ASlowConsoleSignsInAtEveryStepDelay)
{
    const QString password = QStringLiteral("관리자-암호");
    // Given in place of the quick settings, which the other tests use. The last entry delays by
    // another option and also sets the simulator to answer a refused sign-in with an alert, so a
    // wrong judgement would have a message to go with it.
    const QStringList slow_ones[] = { { QStringLiteral("--step-delay-ms=0") },
        { QStringLiteral("--step-delay-ms=400") }, { QStringLiteral("--step-delay-ms=3000") },
        { QStringLiteral("--delay-ms=1500"), QStringLiteral("--failed-sign-in=alert") } };
    for (const QStringList &slow : slow_ones) {
        SCOPED_TRACE(slow.join(QLatin1Char(' ')).toStdString());
        SimProcess sim(slow + QStringList { QStringLiteral("--admin-password"), password });
        ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
        // --check needs no --items: it signs in and reports on the connection without registering
        // anything.
        const CliResult result = run_cli({ QStringLiteral("--check"), QStringLiteral("--printer"), sim.address(),
                                             QStringLiteral("--admin-id"), QStringLiteral("admin") },
            &password);
        EXPECT_EQ(result.exit_code, 0) << result.out.toStdString() << result.err.toStdString();
        EXPECT_TRUE(messages(result).contains(QStringLiteral("✅ 접속 확인 성공"))) << result.out.toStdString();
    }
    expect_clean();
}

// The console's own error reaches the log, the closing message and the report, and the item is left
// to be checked; a wrong password exits 4 at once.
TEST_F(CliE2e, TheConsolesErrorReachesTheReportAndARefusedSignInExitsFour)
{
    // The full address book makes the console answer a registration with an error, while the
    // sign-in itself works with the right password.
    SimProcess sim(quick
        + QStringList {
            QStringLiteral("--address-book-full"), QStringLiteral("--admin-password"), QStringLiteral("맞는-암호") });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString report = QDir(hygiene.scratch_path()).filePath(QStringLiteral("report.csv"));
    const QString right = QStringLiteral("맞는-암호");
    const CliResult full = run_cli(
        options(sim.address(), csv_file(two_items_csv)) + QStringList { QStringLiteral("--report"), report }, &right);

    // Appears three times below: closing the dialog logs the console's words, and standard error
    // and the report give them with this lead-in.
    const QString reason = QStringLiteral("콘솔이 오류를 알렸습니다: 오류: 주소록이 가득 찼습니다…");
    EXPECT_EQ(full.exit_code, 1) << full.err.toStdString();
    EXPECT_TRUE(messages(full).contains(QStringLiteral("대화 상자 닫음(alert): 오류: 주소록이 가득 찼습니다…")))
        << full.out.toStdString();
    EXPECT_TRUE(full.err.startsWith(reason)) << full.err.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Element 0 is the heading, so elements 1 and 2 are the two rows of the CSV.
    const QStringList report_lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(report_lines.size(), 3);
    // The row under way is marked to be checked and not as failed, as the console's error does not
    // tell for certain what it kept.
    EXPECT_TRUE(report_lines[1].endsWith(QStringLiteral(",확인 필요,") + reason)) << report_lines[1].toStdString();
    // The run stopped at the first row. The second has its state and an empty reason, hence the
    // comma at the end.
    EXPECT_TRUE(report_lines[2].endsWith(QStringLiteral(",미시도,"))) << report_lines[2].toStdString();

    const QString wrong = QStringLiteral("틀린-암호");
    // Goes to the same simulator, whose full address book plays no part here: the run ends at the
    // sign-in, before any item.
    const CliResult refused = run_cli(options(sim.address(), csv_file(two_items_csv)), &wrong);
    EXPECT_EQ(refused.exit_code, 4) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(sign_in_hint)) << refused.err.toStdString();
    expect_clean();
}

// The first console has gone away; the second still gets every item, and the end says which is which.
TEST_F(CliE2e, TwoPrintersTheFirstFailingTheSecondGetsEveryItem)
{
    // Stands for the first printer. The object stays alive through the run so that the address
    // goes on refusing connections.
    const ClosedPort gone;
    ASSERT_TRUE(gone.open());
    const QString gone_address = gone.address();
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString empty;

    // options() puts in the first printer and the second is added after it; the order on the
    // command line is the order of the numbers 1/2 and 2/2.
    const CliResult result = run_cli(
        options(gone_address, csv_file(two_items_csv)) + QStringList { QStringLiteral("--printer"), sim.address() },
        &empty);

    // One failed printer decides the exit status, even though the other one took every item.
    EXPECT_EQ(result.exit_code, 1) << result.err.toStdString();
    const QJsonArray entries = sim.state().value(QStringLiteral("entries")).toArray();
    // Must hold before entries[1] is read below.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("둘"));
    const QStringList said = messages(result);
    const qsizetype first = said.indexOf(QStringLiteral("===== 프린터 1/2: %1 =====").arg(gone_address));
    const qsizetype second = said.indexOf(QStringLiteral("===== 프린터 2/2: %1 =====").arg(sim.address()));
    // The first heading opens the log. An index of -1 for a heading that is absent fails this
    // check or the next.
    EXPECT_EQ(first, 0) << result.out.toStdString();
    EXPECT_GT(second, first);
    ASSERT_GE(said.size(), 3);
    EXPECT_EQ(said.mid(said.size() - 3),
        (QStringList { QStringLiteral("===== 프린터별 결과 ====="),
            QStringLiteral("%1: 오류 — 등록됨 0, 확인 필요 0, 실패 0, 미시도 2").arg(gone_address),
            QStringLiteral("%1: 완료 — 등록됨 2, 확인 필요 0, 실패 0, 미시도 0").arg(sim.address()) }))
        << result.out.toStdString();
    // With two printers a failure has to say whose it is, so the address stands in front.
    EXPECT_TRUE(result.err.startsWith(gone_address + QStringLiteral(": "))) << result.err.toStdString();
    // The browser's own refusal is recognised as a printer that could not be reached.
    const QString hint
        = QStringLiteral("주의: 프린터 %1에 연결할 수 없습니다. 주소·포트와 네트워크를 확인하세요.").arg(gone_address);
    // Counted and not merely looked for: the hint must not be repeated in the closing lines.
    EXPECT_EQ(said.count(hint), 1) << result.out.toStdString();
    EXPECT_TRUE(result.err.contains(hint)) << result.err.toStdString();
    expect_clean();
}

// Four rows, so that an interruption in the second leaves two that were never begun and the
// summary can tell finished from not attempted.
const QByteArray four_items_csv = header
    + "하나,192.0.2.10,21,scanner,a,a\n둘,192.0.2.11,21,scanner,b,b\n"
      "셋,192.0.2.12,21,scanner,c,c\n넷,192.0.2.13,21,scanner,d,d\n";
// Tests wait for this line before they send a signal. It shows that the first item is done and the
// second has begun.
const QString second_item_started = QStringLiteral("등록 시작(FTP): 이름='둘'");

TEST_F(CliE2e, CtrlCDuringTheSecondItemFinishesItSignsOutAndExits130)
{
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    LiveCli cli(options(sim.address(), csv_file(four_items_csv)), QString());
    ASSERT_TRUE(cli.wait_for_output(second_item_started, 120000));
    cli.interrupt();
    const CliResult result = cli.finish(120000);

    // 130 is 128 plus 2, the number of SIGINT, as a shell would report it.
    EXPECT_EQ(result.exit_code, 130) << result.out.toStdString() << result.err.toStdString();
    const QJsonObject state = sim.state();
    // The second item is finished in spite of the signal, and the third is not begun: two entries,
    // one sign-in, one sign-out and no wizard left open.
    EXPECT_EQ(state.value(QStringLiteral("entries")).toArray().size(), 2);
    EXPECT_EQ(state.value(QStringLiteral("sign_ins")).toInt(), 1);
    EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), 1);
    EXPECT_EQ(state.value(QStringLiteral("wizards_open")).toInt(), 0);
    const QStringList said = messages(result);
    const QString stop_line = QStringLiteral("중지 요청: 현재 항목을 마친 뒤 로그아웃합니다.");
    EXPECT_EQ(said.count(stop_line), 1);
    // Heard while the second wizard was still under way, not only once it was done.
    EXPECT_LT(said.indexOf(stop_line), said.indexOf(QStringLiteral("진행: 2/4")));
    // Also fails when the second progress line is absent, as its index would then be -1.
    EXPECT_GT(said.indexOf(QStringLiteral("진행: 2/4")), said.indexOf(QStringLiteral("진행: 1/4")));
    ASSERT_GE(said.size(), 3);
    // The order is the point here: the sign-out comes before the line that reports the stop, and
    // the summary is last.
    EXPECT_EQ(said.mid(said.size() - 3),
        (QStringList { QStringLiteral("✅ 로그아웃 클릭 완료"), QStringLiteral("⏹ 중지됨 (로그아웃 포함)"),
            QStringLiteral("결과: 등록됨 2, 확인 필요 0, 실패 0, 미시도 2") }))
        << result.out.toStdString();
    expect_clean();
}

TEST_F(CliE2e, SecondCtrlCEndsAtOnceAndLeavesNothing)
{
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    LiveCli cli(options(sim.address(), csv_file(four_items_csv)), QString());
    ASSERT_TRUE(cli.wait_for_output(second_item_started, 120000));
    cli.interrupt();
    // Two signals of the same kind sent close together may arrive as one. Waiting for the answer
    // to the first makes sure the second is taken as a second one.
    ASSERT_TRUE(cli.wait_for_output(QStringLiteral("중지 요청:"), 10000));
    cli.interrupt();
    // Five seconds where the orderly stop gets two minutes: the program must not finish the item
    // first.
    const CliResult result = cli.finish(5000);

    EXPECT_EQ(result.exit_code, 130) << result.out.toStdString() << result.err.toStdString();
    // No sign-out is the price of ending at once, and the log line checked next says so to the
    // operator.
    EXPECT_EQ(sim.state().value(QStringLiteral("sign_outs")).toInt(), 0);
    EXPECT_TRUE(messages(result).contains(QStringLiteral("⏹ 즉시 중지됨 (로그아웃하지 않음)")))
        << result.out.toStdString();
    expect_clean();
}

// `tavelin-cli … | head -N`: once the reader has gone, the item in progress is finished and the
// console signed out, as on Ctrl+C. Five lines end during the sign-in, twenty-five inside the first
// item or right after it.
TEST_F(CliE2e, AClosedOutputStopsAfterTheItemSignsOutAndExits141)
{
    struct Case
    {
        int lines;
        int min_entries;
        int max_entries;
    };
    // With 25 lines the cut may fall in the first item or just after it, when the second has begun
    // and is still finished; hence one or two entries.
    for (const Case c : { Case { 5, 0, 0 }, Case { 25, 1, 2 } }) {
        SimProcess sim(quick);
        ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The shell is started directly and not through run_cli, so the variable has to be set
        // here for the program to inherit.
        environment.insert(QStringLiteral("TAVELIN_ADMIN_PASSWORD"), QString());
        shell.setProcessEnvironment(environment);
        // The program becomes $0 and its options "$@", so nothing in them is split or expanded by
        // the shell. The exit status is taken from PIPESTATUS[0], the program's own; without it
        // the shell would give that of head.
        shell.start(QStringLiteral("bash"),
            QStringList { QStringLiteral("-c"),
                QStringLiteral("\"$0\" \"$@\" | head -%1; exit ${PIPESTATUS[0]}").arg(c.lines), cli_program() }
                + options(sim.address(), csv_file(four_items_csv)));
        // Closes standard input, so that nothing in the pipeline can wait for typing.
        shell.closeWriteChannel();
        ASSERT_TRUE(shell.waitForFinished(180000));
        const QString out = QString::fromUtf8(shell.readAllStandardOutput());

        // 141 is 128 plus 13, the number of SIGPIPE.
        EXPECT_EQ(shell.exitCode(), 141) << c.lines << ": " << shell.readAllStandardError().toStdString();
        // Exactly the lines head let through; what the program wrote after that is lost, so the
        // rest is checked in the simulator's state.
        EXPECT_EQ(out.count(QLatin1Char('\n')), c.lines);
        const QJsonObject state = sim.state();
        const qsizetype entries = state.value(QStringLiteral("entries")).toArray().size();
        EXPECT_GE(entries, c.min_entries) << c.lines;
        EXPECT_LE(entries, c.max_entries) << c.lines;
        EXPECT_EQ(state.value(QStringLiteral("sign_outs")).toInt(), 1) << c.lines;
        EXPECT_EQ(state.value(QStringLiteral("wizards_open")).toInt(), 0) << c.lines;
        expect_clean();
    }
}

// SIGQUIT as SIGTERM: its default action would leave the browser and the profile. The report is
// written all the same, the rows after the one under way "미시도".
TEST_F(CliE2e, TermHangUpAndQuitEndAtOnceWriteTheReportLeaveNothingAndExitWithTheSignal)
{
    const std::pair<int, QString> signals[] = { { SIGTERM, QStringLiteral("SIGTERM") },
        { SIGHUP, QStringLiteral("SIGHUP") }, { SIGQUIT, QStringLiteral("SIGQUIT") } };
    // A fresh simulator and a report of its own for each signal, so that one round's sign-outs and
    // rows cannot show up in the next.
    for (const auto &[signal, name] : signals) {
        SimProcess sim(quick);
        ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
        const QString report = hygiene.scratch_path() + QStringLiteral("/report-%1.csv").arg(name);
        LiveCli cli(
            options(sim.address(), csv_file(four_items_csv)) + QStringList { QStringLiteral("--report"), report },
            QString());
        ASSERT_TRUE(cli.wait_for_output(second_item_started, 120000));
        cli.send(signal);
        // A short limit, since these signals, unlike a first Ctrl+C, do not wait for the item to
        // be finished.
        const CliResult result = cli.finish(10000);

        // 143 for SIGTERM, 129 for SIGHUP and 131 for SIGQUIT.
        EXPECT_EQ(result.exit_code, 128 + signal) << result.out.toStdString() << result.err.toStdString();
        EXPECT_EQ(sim.state().value(QStringLiteral("sign_outs")).toInt(), 0);
        const QStringList said = messages(result);
        // value() gives an empty string for an index out of range, so an empty log fails the
        // comparison and does not crash the test.
        EXPECT_EQ(said.value(said.size() - 1), QStringLiteral("중단됨")) << result.out.toStdString();
        EXPECT_EQ(said.count(QStringLiteral("중단 요청(%1): 즉시 끝냅니다").arg(name)), 1) << result.out.toStdString();
        // The line of the orderly stop must be absent, as it would promise a sign-out that does
        // not take place.
        EXPECT_FALSE(result.out.contains(QStringLiteral("중지 요청:"))) << result.out.toStdString();
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The heading and four rows; the empty part after the last CR LF is dropped by the split.
        ASSERT_EQ(lines.size(), 5) << name.toStdString();
        // The first row was done before the signal and the fourth never begun, so their states are
        // certain. The second was under way and is not checked.
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",등록됨,"))) << lines[1].toStdString();
        EXPECT_TRUE(lines[4].contains(QStringLiteral(",넷,192.0.2.13,21,scanner,미시도,"))) << lines[4].toStdString();
        expect_clean();
    }
}

// Found with the other inputs, before anything starts: not as an English failure of the engine.
TEST_F(CliE2e, AnUnusableTmpdirOrAControlCharacterInThePasswordIsAnInputProblem)
{
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QStringList arguments = options(sim.address(), csv_file(two_items_csv));
    // A regular file used as the folder, for the case where the path exists but is of the wrong
    // kind.
    const QString file = write_file(hygiene.scratch_path(), QStringLiteral("not-a-folder"), "x");
    const std::pair<QString, QString> folders[] = {
        { hygiene.scratch_path() + QStringLiteral("/missing"), QStringLiteral("없는 경로입니다") },
        { file, QStringLiteral("폴더가 아닙니다") },
    };
    const QString empty;
    for (const auto &[tmpdir, why] : folders) {
        // Lives for one turn of the loop, so each folder applies to its own run, and the run after
        // the loop has the usual TMPDIR again.
        const ScopedTmpdir scoped(tmpdir.toStdString());
        const CliResult result = run_cli(arguments, &empty);
        EXPECT_EQ(result.exit_code, 2) << result.err.toStdString();
        // Compared as a whole, so that no other message can stand beside this one.
        EXPECT_EQ(result.err, QStringLiteral("임시 폴더(TMPDIR)를 쓸 수 없습니다: %1 (%2)\n").arg(tmpdir, why));
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    // The length is given because the text holds a NUL, at which a plain literal would end: 4 + 1
    // + 4 characters and the line end make 10.
    const CliResult control = run_cli_with_input(
        arguments + QStringList { QStringLiteral("--password-stdin") }, QByteArray("pass\0word\n", 10));
    EXPECT_EQ(control.exit_code, 2) << control.err.toStdString();
    EXPECT_TRUE(control.err.startsWith(QStringLiteral("관리자 암호에 NUL, 줄바꿈, 탭 같은 제어 문자가 있습니다.")))
        << control.err.toStdString();
    // The message says what is wrong with the password without quoting any of it.
    EXPECT_FALSE(control.err.contains(QStringLiteral("pass"))) << control.err.toStdString();
    // All three runs ended before a request was sent to the printer.
    EXPECT_EQ(sim.state().value(QStringLiteral("requests")).toArray(), QJsonArray {});
    expect_clean();
}

// A run again with the same rows registers them again; with the earlier report, only what it did not
// register. The report it writes keeps the skipped rows as registered for the run after.
TEST_F(CliE2e, SkipRegisteredRunsOnlyTheRowsAnEarlierReportDidNotRegister)
{
    SimProcess sim(quick);
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString report = hygiene.scratch_path() + QStringLiteral("/report.csv");
    const QByteArray one = header + "하나,192.0.2.10,21,scanner,a,a\n";
    const QStringList first
        = options(sim.address(), csv_file(one)) + QStringList { QStringLiteral("--report"), report };
    // The earlier report names the items file's lines; the rows are found by their values.
    const QStringList again = options(sim.address(),
                                  write_file(hygiene.scratch_path(), QStringLiteral("three.csv"),
                                      one + "둘,192.0.2.11,21,scanner,b,b\n셋,192.0.2.12,21,scanner,c,c\n"))
        + QStringList { QStringLiteral("--report"), report, QStringLiteral("--skip-registered"), report };
    const QString empty;
    // Asks the simulator anew at each call, so it gives the entries at that moment, in the order
    // they were registered.
    const auto names = [&] {
        QStringList found;
        for (const QJsonValue entry : sim.state().value(QStringLiteral("entries")).toArray())
            found << entry.toObject().value(QStringLiteral("name")).toString();
        return found;
    };

    // The rest depends on this run's report, so the test stops here if it fails.
    ASSERT_EQ(run_cli(first, &empty).exit_code, 0);
    ASSERT_EQ(names(), QStringList { QStringLiteral("하나") });

    const CliResult second = run_cli(again, &empty);
    EXPECT_EQ(second.exit_code, 0) << second.err.toStdString();
    // "하나" stands here once; a second one would mean the earlier report had been ignored.
    EXPECT_EQ(names(), (QStringList { QStringLiteral("하나"), QStringLiteral("둘"), QStringLiteral("셋") }));
    EXPECT_EQ(messages(second).count(QStringLiteral("건너뜀(이미 등록됨): 이름='하나' (CSV 2행)")), 1)
        << second.out.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A heading and three rows: the skipped row keeps its place in the report.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",하나,192.0.2.10,21,scanner,건너뜀(이미 등록됨),")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",둘,192.0.2.11,21,scanner,등록됨,"))) << lines[2].toStdString();

    // Nothing left to run: the printer is not even signed in to.
    const int sign_ins = sim.state().value(QStringLiteral("sign_ins")).toInt();
    // Reads the report of the second run, in which one row is marked skipped and two registered.
    // All three must count as registered, or the first would be entered again.
    const CliResult third = run_cli(again, &empty);
    EXPECT_EQ(third.exit_code, 0) << third.err.toStdString();
    // Compared with the count taken before the run, because the two earlier runs have already
    // signed in.
    EXPECT_EQ(sim.state().value(QStringLiteral("sign_ins")).toInt(), sign_ins);
    EXPECT_EQ(names().size(), 3);
    // The skipped rows have a count of their own at the end and are not added to those not
    // attempted.
    EXPECT_EQ(messages(third).value(messages(third).size() - 1),
        QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 0, 건너뜀(이미 등록됨) 3"))
        << third.out.toStdString();
    expect_clean();
}

TEST_F(CliE2e, HelpIsKoreanAndTellsWhereThePasswordComesFrom)
{
    const CliResult result = run_cli({ QStringLiteral("--help") });
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.err.isEmpty());
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("사용법: tavelin-cli ")));
    // Options, the variable, the CSV heading and the section on exit codes: what an operator needs
    // to write a first command.
    for (const char *text : { "--printer", "--admin-id", "--items", "--headful", "--password-stdin",
             "TAVELIN_ADMIN_PASSWORD", "name,host,port,user,pw,pw_confirm", "종료 코드" })
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(text))) << text;
    // An English heading here would mean that some library's own help text had got through.
    EXPECT_FALSE(result.out.contains(QStringLiteral("Usage"))) << result.out.toStdString();
}

TEST_F(CliE2e, NoArgumentsGiveTheUsageAndWhereToReadMore)
{
    const CliResult result = run_cli({});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    const QString more = QStringLiteral("자세한 내용: tavelin-cli --help\n");
    // chopped() below takes off as many characters as this text has, so the ending must be
    // confirmed first.
    ASSERT_TRUE(result.err.endsWith(more)) << result.err.toStdString();
    const QString usage = result.err.chopped(more.size());
    EXPECT_TRUE(usage.startsWith(QStringLiteral("사용법: tavelin-cli --printer "))) << usage.toStdString();
    // The short usage must open the full help word for word, so the two cannot drift apart.
    EXPECT_TRUE(run_cli({ QStringLiteral("--help") }).out.startsWith(usage + QLatin1Char('\n')));
}

// As on a terminal, or after `2>&1`: the log's lines are the summary, and nothing repeats them.
TEST_F(CliE2e, OnOneStreamAFailureIsSaidOnce)
{
    const ClosedPort closed;
    ASSERT_TRUE(closed.open());
    const QString empty;
    // Both streams go to one place here, so all the output is in result.out.
    const CliResult result = run_cli_one_stream(options(closed.address(), csv_file(two_items_csv)), &empty);
    EXPECT_EQ(result.exit_code, 1) << result.out.toStdString();
    // On separate streams the closing message also goes to standard error. Here that would print
    // it a second time, and the count would be 2.
    EXPECT_EQ(result.out.count(QStringLiteral("결과: 등록됨 0, 확인 필요 0, 실패 0, 미시도 2")), 1)
        << result.out.toStdString();
    // One mark for the whole run: the error line is not repeated by a closing message either.
    EXPECT_EQ(result.out.count(QStringLiteral("❌")), 1) << result.out.toStdString();
    expect_clean();
}

} // namespace
} // namespace tavelin::test
