/*
 * Supplies the end-to-end tests with matching input and expected output, a way to run a whole
 * registration in-process, and a search for leaked secrets. The rows go through the same
 * preparation and run command as real input, so the differences between the rows and the expected
 * entries are the normalisation under test.
 */
#include "e2e_run.h"

#include "isolated_register.h"

namespace tavelin::test {

std::vector<RowValues> three_rows()
{
    return {
        { QStringLiteral("스캔-총무팀"), QStringLiteral("192.0.2.10"), QStringLiteral("21"), QStringLiteral("scanner"),
            QStringLiteral("s3cret!"), QStringLiteral("s3cret!") },
        { QStringLiteral("Scan, \"Reception\""), QStringLiteral(" 192.0.2.11 "), QStringLiteral("+2121"),
            QStringLiteral("anonymous"), QString(), QString() },
        { QStringLiteral("영업팀 스캔"), QStringLiteral("192.0.2.12"), QStringLiteral("２１"),
            QStringLiteral("user.name"), QStringLiteral(" p@ss word "), QStringLiteral(" p@ss word ") },
    };
}

QJsonArray three_entries()
{
    auto entry = [](const char *name, const char *port, const char *server, const char *account, const char *pw) {
        return QJsonObject { { QStringLiteral("name"), QString::fromUtf8(name) },
            { QStringLiteral("protocol"), QStringLiteral("FTP") }, { QStringLiteral("port"), QString::fromUtf8(port) },
            { QStringLiteral("server"), QString::fromUtf8(server) },
            { QStringLiteral("account"), QString::fromUtf8(account) },
            { QStringLiteral("password"), QString::fromUtf8(pw) },
            { QStringLiteral("confirmation"), QString::fromUtf8(pw) } };
    };
    return { entry("스캔-총무팀", "21", "192.0.2.10", "scanner", "s3cret!"),
        entry("Scan, \"Reception\"", "2121", "192.0.2.11", "anonymous", ""),
        entry("영업팀 스캔", "21", "192.0.2.12", "user.name", " p@ss word ") };
}

E2eRun run_against(
    const QString &printer, const std::vector<RowValues> &rows, const QString &admin_pw, int default_timeout_ms)
{
    RecordingLog log;
    const RunRequest request { { printer, QStringLiteral("admin"), admin_pw }, rows, false };
    E2eRun run;
    run.outcome = run_command(prepare_run(request), isolated_runs({}, default_timeout_ms).register_items, log);
    run.lines = log.lines;
    return run;
}

// Secrets are compared trimmed, so a leak is found even if the blanks were lost. Blank secrets are
// skipped because an empty string is contained in every line. A line holding two secrets is
// returned twice.
QStringList lines_with_secrets(const QStringList &lines, const QStringList &secrets)
{
    QStringList found;
    for (const QString &line : lines)
        for (const QString &secret : secrets)
            if (!secret.trimmed().isEmpty() && line.contains(secret.trimmed()))
                found << line;
    return found;
}

} // namespace tavelin::test
