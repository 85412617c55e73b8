#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli_process.h"
#include "e2e_fixture.h"

namespace tavelin::test {
namespace {

const QByteArray three_items_csv = "\xEF\xBB\xBF"
                                   "name,host,port,user,pw,pw_confirm\r\n"
                                   "스캔-총무팀,192.0.2.10,21,scanner,s3cret!,s3cret!\r\n"
                                   "\"Scan, \"\"Reception\"\"\", 192.0.2.11 ,+2121,anonymous,,\r\n"
                                   "영업팀 스캔,192.0.2.12,２１,user.name,\" p@ss word \",\" p@ss word \"\r\n";

class CliE2e : public RegistrationE2e
{
};

TEST_F(CliE2e, RegistersACsvOfThreeItemsAndExitsZero)
{
    SimProcess sim(quick + QStringList { QStringLiteral("--admin-password"), QStringLiteral("관리자-암호") });
    ASSERT_TRUE(sim.running()) << sim.startup_error().toStdString();
    const QString csv = write_file(hygiene.scratch_path(), QStringLiteral("items.csv"), three_items_csv);
    const QString password = QStringLiteral("관리자-암호");

    const CliResult result = run_cli({ QStringLiteral("--printer"), sim.address(), QStringLiteral("--admin-id"),
                                         QStringLiteral("admin"), QStringLiteral("--items"), csv },
        &password);

    EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    EXPECT_EQ(sim.state().value(QStringLiteral("entries")).toArray(), three_entries());
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\] )")))) << line.toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] ========== 실행 시작(FTP) ==========")));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QStringLiteral("] ✅ 전체 완료 (로그아웃 포함)")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("] 결과: 등록됨 3, 확인 필요 0, 실패 0, 미시도 0")));
    EXPECT_EQ(lines_with_secrets(
                  { result.out, result.err }, { password, QStringLiteral("s3cret!"), QStringLiteral("p@ss word") }),
        QStringList {});
    expect_clean();
}

struct ExitCase
{
    const char *what;
    QByteArray csv;
    QStringList options; // besides --items; "PRINTER" stands for a closed loopback port
    int exit_code;
    QString err; // what standard error begins with, after the file's path where it names it
};

TEST_F(CliE2e, InputProblemsAndFailuresGiveTheirExitStatus)
{
    int closed_port = 0;
    {
        SimProcess sim;
        ASSERT_TRUE(sim.running());
        closed_port = sim.port();
    }
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(closed_port);
    const QByteArray header = "name,host,port,user,pw,pw_confirm\n";
    const std::vector<ExitCase> cases = {
        { "malformed csv", header + "a,b\n",
            { QStringLiteral("--printer"), closed, QStringLiteral("--admin-id"), QStringLiteral("admin") }, 2,
            QStringLiteral("CSV 2행: 값이 6개여야 하는데 2개입니다.") },
        { "no printer", header + "a,h,21,u,,\n", { QStringLiteral("--admin-id"), QStringLiteral("admin") }, 2,
            QStringLiteral("프린터 IP를 선택하세요.") },
        { "bad port", header + "a,h,2l,u,,\n",
            { QStringLiteral("--printer"), closed, QStringLiteral("--admin-id"), QStringLiteral("admin") }, 2,
            QStringLiteral("포트 번호가 숫자가 아닙니다: 2l") },
        { "unknown option", header, { QStringLiteral("--password"), QStringLiteral("x") }, 2, QString() },
        { "console unreachable", header + "a,h,21,u,,\n",
            { QStringLiteral("--printer"), closed, QStringLiteral("--admin-id"), QStringLiteral("admin") }, 1,
            QString() },
    };
    for (const ExitCase &c : cases) {
        const QString csv = write_file(hygiene.scratch_path(), QStringLiteral("items.csv"), c.csv);
        const CliResult result = run_cli(c.options + QStringList { QStringLiteral("--items"), csv });
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err.toStdString();
        EXPECT_FALSE(result.err.isEmpty()) << c.what;
        if (!c.err.isEmpty()) {
            EXPECT_TRUE(result.err.contains(c.err)) << c.what << ": " << result.err.toStdString();
        }
        if (c.exit_code == 2) {
            EXPECT_TRUE(result.out.isEmpty()) << c.what << ": " << result.out.toStdString();
        }
    }
    expect_clean();
}

TEST_F(CliE2e, HelpTellsWhereThePasswordComesFrom)
{
    const CliResult result = run_cli({ QStringLiteral("--help") });
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral("TAVELIN_ADMIN_PASSWORD")));
    for (const char *option : { "--printer", "--admin-id", "--items", "--headful" })
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(option))) << option;
}

} // namespace
} // namespace tavelin::test
