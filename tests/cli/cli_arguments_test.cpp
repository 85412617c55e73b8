/*
 * Feeds argument lists to parse_cli_arguments and compares the options it fills in, or the Korean
 * problem text it returns. An accepted command line is one whose problem is empty.
 */
#include <gtest/gtest.h>

#include "cli/cli_arguments.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

// Reads the literals as UTF-8, since some of them hold Korean text.
QStringList args(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *a : list)
        result.append(QString::fromUtf8(a));
    return result;
}

TEST(CliArguments, ReadsEveryOptionAndKeepsThePrintersInOrder)
{
    // Mixes both ways of giving a value, after a space and after an equals sign. The value of
    // --items starts with a dash and must still be taken as a value, and the empty --printer must
    // stay in the list as an entry of its own.
    const CliArguments parsed = parse_cli_arguments(args({ "--printer", "10.0.0.2", "--admin-id=관리자", "--items",
        "-odd name.csv", "--printer=10.0.0.1:8080", "--headful", "--password-stdin", "--printer", "", "--jobs", "4",
        "--report=결과.csv", "--check", "--failure-screenshot", "화면 모음" }));
    ASSERT_EQ(parsed.problem, QString());
    const CliOptions &o = parsed.options;
    EXPECT_EQ(o.printers, args({ "10.0.0.2", "10.0.0.1:8080", "" }));
    EXPECT_EQ(o.admin_id, QStringLiteral("관리자"));
    EXPECT_EQ(o.items_path, QStringLiteral("-odd name.csv"));
    EXPECT_TRUE(o.headful);
    EXPECT_TRUE(o.password_stdin);
    EXPECT_EQ(o.jobs, QStringLiteral("4"));
    EXPECT_EQ(o.report_path, QStringLiteral("결과.csv"));
    EXPECT_TRUE(o.check);
    EXPECT_EQ(o.failure_screenshot_dir, QStringLiteral("화면 모음"));
    EXPECT_FALSE(o.help);

    const CliOptions none = parse_cli_arguments({}).options;
    EXPECT_TRUE(none.printers.isEmpty());
    // An option that was not given must read as false, whether it is a flag or takes a value.
    EXPECT_FALSE(none.admin_id || none.items_path || none.headful || none.password_stdin || none.version || none.jobs
        || none.report_path || none.check || none.failure_screenshot_dir);
    EXPECT_TRUE(parse_cli_arguments(args({ "-h" })).options.help);
    EXPECT_TRUE(parse_cli_arguments(args({ "--version" })).options.version);
}

TEST(CliArguments, ProblemsAreKorean)
{
    // The messages leave out what was typed in the wrong place, which may be a password:
    // --admin-pw=s3cret is named only up to the equals sign, and a stray argument only by its
    // position, counted from 1 over all arguments, so MyS3cret! is the 3rd. Repeats are caught
    // across both spellings, as with --items a.csv and --items=b.csv.
    const std::vector<std::pair<QStringList, QString>> cases = {
        { args({ "--password", "x" }),
            QStringLiteral("알 수 없는 옵션입니다: --password (사용법: tavelin-cli --help)") },
        { args({ "--admin-pw=s3cret" }),
            QStringLiteral("알 수 없는 옵션입니다: --admin-pw (사용법: tavelin-cli --help)") },
        { args({ "items.csv" }), QStringLiteral("알 수 없는 인수입니다: 1번째 인수 (사용법: tavelin-cli --help)") },
        { args({ "--printer", "192.0.2.5", "MyS3cret!" }),
            QStringLiteral("알 수 없는 인수입니다: 3번째 인수 (사용법: tavelin-cli --help)") },
        { args({ "--printer" }), QStringLiteral("--printer 옵션에 값이 필요합니다.") },
        { args({ "--headful=yes" }), QStringLiteral("--headful 옵션은 값을 받지 않습니다.") },
        { args({ "--items", "a.csv", "--items=b.csv" }), QStringLiteral("--items 옵션은 한 번만 지정할 수 있습니다.") },
        { args({ "--jobs=2", "--jobs", "3" }), QStringLiteral("--jobs 옵션은 한 번만 지정할 수 있습니다.") },
        { args({ "--check=yes" }), QStringLiteral("--check 옵션은 값을 받지 않습니다.") },
        { args({ "--admin-id", "a", "--admin-id", "b" }),
            QStringLiteral("--admin-id 옵션은 한 번만 지정할 수 있습니다.") },
    };
    for (const auto &[arguments, problem] : cases)
        EXPECT_EQ(parse_cli_arguments(arguments).problem, problem) << arguments.join(u' ').toStdString();
}

} // namespace
} // namespace tavelin
