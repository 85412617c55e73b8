// The pipe transport against stand-in browsers written as shell scripts: a browser that floods
// us, one that stops reading, one that sends an endless message, one that exits at once.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "cdp/browser_process.h"
#include "cdp/cdp_automation.h"
#include "cdp/cdp_errors.h"
#include "cdp/connection.h"
#include "cdp/pipe_transport.h"
#include "process_probe.h"

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

// A browser stand-in: `body` runs in sh with the debugging pipe on fds 3 (commands) and 4 (replies).
std::string stand_in(const std::string &name, const std::string &body)
{
    const std::string path = testing::TempDir() + "stand-in-" + name + "-" + std::to_string(::getpid()) + ".sh";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::unique_ptr<cdp::BrowserProcess> spawn(const std::string &executable)
{
    std::string error;
    auto process = cdp::BrowserProcess::spawn({ executable, {} }, error);
    EXPECT_TRUE(process) << error;
    return process;
}

// How a call ended: its failure text, "deadline" for a time-out, "ok" for a reply.
std::string outcome_of(cdp::Connection &connection, const QJsonObject &params, int deadline_ms)
{
    try {
        connection.call({}, QStringLiteral("Browser.getVersion"), params, cdp::Deadline::after_ms(deadline_ms));
        return "ok";
    } catch (const cdp::DeadlineExceeded &) {
        return "deadline";
    } catch (const cdp::OperationFailure &failure) {
        return failure.text().toStdString();
    } catch (const cdp::ProtocolError &error) {
        return "protocol error: " + error.message().toStdString();
    }
}

TEST(PipeLimits, AFloodOfEventsEndsTheConnectionInsteadOfOurMemory)
{
    cdp::PipeTransport transport(
        spawn(stand_in("flood", "yes '{\"method\":\"Flood.event\"}' | tr '\\n' '\\000' >&4")), { 4u << 20, 1u << 20 });
    cdp::Connection connection(transport);
    // Nobody takes the events while the caller is busy elsewhere.
    ASSERT_TRUE(test::eventually([&] { return !transport.broken_reason().isEmpty(); }, 10s));
    const std::string expected = "브라우저가 읽히지 않은 채 4 MB 넘게 보내 연결을 닫았습니다.";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(outcome_of(connection, {}, 10000), expected);
    EXPECT_EQ(outcome_of(connection, {}, 10000), expected) << "a later call";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(PipeLimits, AMessageBeyondTheSizeCapIsNamedAsSuch)
{
    cdp::PipeTransport transport(
        spawn(stand_in("endless", "head -c 3000000 /dev/zero | tr '\\000' x >&4\nexec sleep 60")),
        { 64u << 20, 1u << 20 });
    cdp::Connection connection(transport);
    EXPECT_EQ(outcome_of(connection, {}, 10000), "브라우저가 1 MB보다 큰 메시지를 보내 연결을 닫았습니다.");
}

TEST(PipeLimits, AWriteToABrowserThatStoppedReadingEndsAtTheCallsDeadline)
{
    cdp::PipeTransport transport(spawn(stand_in("deaf", "exec sleep 60")));
    cdp::Connection connection(transport);
    // Far more than the socket buffers hold: the write stops part way.
    const QJsonObject big { { QStringLiteral("padding"), QString(4 << 20, u'x') } };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(outcome_of(connection, big, 300), "deadline");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 3s);
    // Half a command is on the wire: nothing later can be understood, so nothing more is sent.
    EXPECT_EQ(outcome_of(connection, {}, 5000), "브라우저가 명령을 더 읽지 않아 연결을 닫았습니다.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST(PipeLimits, AWriteThatFoundNoRoomAtAllLeavesTheStreamWhole)
{
    auto process = spawn(stand_in("deaf", "exec sleep 60"));
    ASSERT_TRUE(process);
    // One byte at a time, until the socket is full: the byte that does not fit is not sent at all.
    cdp::WriteResult result = cdp::WriteResult::written;
    for (int i = 0; i < 10000000 && result == cdp::WriteResult::written; ++i)
        result = process->write_all("x", 1, std::chrono::steady_clock::now() + 20ms);
    EXPECT_EQ(result, cdp::WriteResult::timed_out);
}

TEST(PipeLimits, AHandshakeRefusalSaysWhatTheBrowserSaid)
{
    const struct
    {
        const char *error;
        const char *expected;
    } cases[] = {
        { R"({"code":-32000,"message":"Not allowed"})", "브라우저가 연결을 거절했습니다: Not allowed" },
        { R"("Debugging is off")", "브라우저가 연결을 거절했습니다: Debugging is off" },
        { "42", "브라우저가 연결을 거절했습니다: 42" },
        { "{}", "브라우저가 이유를 밝히지 않고 연결을 거절했습니다(오류 코드 0)." },
    };
    cdp::CdpAutomation automation;
    for (const auto &c : cases) {
        // Answers the handshake at once, then reads its commands until we close our end.
        const std::string script = stand_in("refusing",
            "printf '%s\\000' '{\"id\":1,\"error\":" + std::string(c.error) + "}' >&4\nexec cat <&3 >/dev/null");
        try {
            automation.launch(QString::fromStdString(script), true);
            ADD_FAILURE() << "the launch did not fail for " << c.error;
        } catch (const automation::AutomationError &error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.expected)))
                << c.error << ": " << error.message().toStdString();
        }
    }
}

} // namespace
