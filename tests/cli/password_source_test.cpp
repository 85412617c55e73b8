/*
 * Checks where the administrator password comes from and how its bytes are read. Real pipes
 * exercise the line reader; the choice between standard input, environment variable and terminal
 * prompt runs on fake sources that count their uses, so a test also sees which source was left
 * alone. The last test works on the real process environment.
 */
#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#include "cli/password_source.h"
#include "qt_printers.h"

namespace tavelin {
namespace {

// What a pipe on standard input delivers, read the way tavelin-cli reads it.
StdinLine read_from_pipe(const std::string &bytes, std::size_t max_bytes = 4096)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // Nobody reads yet, so the bytes have to fit into the pipe's buffer or this write would block;
    // the short texts used here do.
    EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The reader sees the end of input only once the write end is closed, which the cases without
    // a line break depend on.
    close(ends[1]);
    std::FILE *in = fdopen(ends[0], "r");
    const StdinLine line = read_stdin_line(in, max_bytes);
    // The stream took over the descriptor with `fdopen`, so this closes the read end too.
    std::fclose(in);
    return line;
}

TEST(StdinLine, OneLineWithoutItsLineBreakAndNothingElseRemoved)
{
    // At most one `\r` goes, and only together with the `\n` after it: `\r\r\n` leaves `\r`.
    // Spaces and tabs stay because they may belong to the password.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "s3cret\n", "s3cret" },
        { "s3cret\r\n", "s3cret" },
        { " p w \t\r\nsecond line\n", " p w \t" },
        { "no line break", "no line break" },
        { "\n", "" },
        { "\r\r\n", "\r" },
        { "관리자\n", "관리자" },
    };
    for (const auto &[bytes, text] : cases) {
        const StdinLine line = read_from_pipe(bytes);
        EXPECT_EQ(line.kind, StdinLine::Kind::Line) << bytes;
        EXPECT_EQ(line.text, text) << bytes;
    }
    // No bytes at all is Nothing, unlike a lone `\n`, which is a line with empty text.
    EXPECT_EQ(read_from_pipe("").kind, StdinLine::Kind::Nothing);
    // The limit does not count the line break: five characters pass with a limit of 5, six are too
    // long.
    EXPECT_EQ(read_from_pipe("12345\n", 5).kind, StdinLine::Kind::Line);
    EXPECT_EQ(read_from_pipe("123456\n", 5).kind, StdinLine::Kind::TooLong);
}

// The sources, counting how often standard input is read and the prompt is shown.
struct Sources
{
    PasswordSources sources;
    // Shared pointers, because a Sources is copied into the case table: the copied callbacks and
    // the copied counters still refer to the same numbers.
    std::shared_ptr<int> stdin_reads = std::make_shared<int>(0);
    std::shared_ptr<int> prompts = std::make_shared<int>(0);

    Sources(bool password_stdin, std::optional<QString> variable, bool terminal, std::string piped = "piped\n")
    {
        sources.password_stdin = password_stdin;
        // `nullopt` leaves the variable unset, while a null QString converts to an empty byte
        // array and so counts as set to an empty password.
        if (variable)
            sources.variable = variable->toUtf8();
        sources.stdin_is_terminal = terminal;
        // Captures the counter and the text by value rather than `this`, which would dangle once
        // the object is copied and the original is gone.
        sources.read_stdin_line = [reads = stdin_reads, piped] {
            ++*reads;
            return read_from_pipe(piped);
        };
        sources.prompt = [prompts = prompts]() -> std::optional<std::string> {
            ++*prompts;
            return std::string("typed");
        };
    }
};

TEST(PasswordSource, StdinThenTheVariableThenTheTerminalElseNone)
{
    const QString none_problem
        = QStringLiteral("관리자 암호를 지정하세요: TAVELIN_ADMIN_PASSWORD, --password-stdin 또는 터미널 입력");
    struct Case
    {
        const char *what;
        Sources sources;
        std::optional<QString> password;
        QString problem;
        int stdin_reads;
        int prompts;
    };
    std::vector<Case> cases;
    cases.push_back({ "pipe", Sources(true, QStringLiteral("variable"), false), QStringLiteral("piped"), {}, 1, 0 });
    cases.push_back({ "--password-stdin on a terminal asks without echo", Sources(true, std::nullopt, true),
        QStringLiteral("typed"), {}, 0, 1 });
    cases.push_back({ "variable set empty", Sources(false, QString(), false), QString(), {}, 0, 0 });
    cases.push_back(
        { "variable before the terminal", Sources(false, QStringLiteral("v"), true), QStringLiteral("v"), {}, 0, 0 });
    cases.push_back({ "terminal", Sources(false, std::nullopt, true), QStringLiteral("typed"), {}, 0, 1 });
    // With nothing chosen and no terminal, the pipe stays unread, so the caller gets the problem
    // text instead of a password taken from input that was not offered for it.
    cases.push_back({ "unset without a terminal: a pipe is not read", Sources(false, std::nullopt, false), std::nullopt,
        none_problem, 0, 0 });
    cases.push_back({ "empty pipe", Sources(true, std::nullopt, false, ""), std::nullopt,
        QStringLiteral("--password-stdin: 표준 입력에 관리자 암호가 없습니다."), 1, 0 });
    cases.push_back({ "not UTF-8", Sources(true, std::nullopt, false, "\xC3\x28\n"), std::nullopt,
        QStringLiteral("--password-stdin: 관리자 암호가 UTF-8 텍스트가 아닙니다."), 1, 0 });
    Sources bad_variable(false, std::nullopt, true);
    // Set as raw bytes, since a QString converted to UTF-8 could not carry them: 0xC3 opens a
    // two-byte sequence that 0x28 cannot continue. A terminal is available here, yet the expected
    // prompt count is 0, so a bad variable is an error and no reason to try the next source.
    bad_variable.sources.variable = QByteArray("\xC3\x28");
    cases.push_back({ "variable not UTF-8", bad_variable, std::nullopt,
        QStringLiteral("TAVELIN_ADMIN_PASSWORD: 관리자 암호가 UTF-8 텍스트가 아닙니다."), 0, 0 });
    for (Case &c : cases) {
        const AdminPassword chosen = choose_admin_password(c.sources.sources);
        EXPECT_EQ(chosen.password, c.password) << c.what;
        EXPECT_EQ(chosen.problem, c.problem) << c.what;
        EXPECT_EQ(*c.sources.stdin_reads, c.stdin_reads) << c.what;
        EXPECT_EQ(*c.sources.prompts, c.prompts) << c.what;
    }
}

TEST(PasswordSource, AnEmptyPasswordFromTheVariableIsAPasswordAndLeavesTheEnvironment)
{
    qputenv("TAVELIN_ADMIN_PASSWORD", QByteArray());
    EXPECT_EQ(take_password_variable(), QByteArray());
    EXPECT_FALSE(qEnvironmentVariableIsSet("TAVELIN_ADMIN_PASSWORD"));
    // The first call removed the variable, so the second finds it unset, which differs from the
    // empty value returned before.
    EXPECT_EQ(take_password_variable(), std::nullopt);
}

} // namespace
} // namespace tavelin
