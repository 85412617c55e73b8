/*
 * Feeds dialog events straight into a dialog manager and checks the command it sends back and the
 * record it keeps. A frame tracker supplies the number of the document each dialog belongs to,
 * while a scripted transport collects the commands. The parameterized suite covers how a handler's
 * decision, or the lack of one, becomes the answer. The remaining tests cover dialogs from a frame
 * in another session, the count of open dialogs and the note of a dismissed beforeunload.
 */
#include <functional>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "automation/page.h"
#include "cdp/dialog_manager.h"
#include "protocol_events.h"
#include "scripted_transport.h"

using namespace tavelin;
using automation::AnsweredDialog;
using automation::Dialog;

namespace {

const QString top_session = QStringLiteral("S0");
const QString frame_session = QStringLiteral("S1");

// A top frame T and, in its own session, a frame A, each with a committed document.
class DialogManagerTest : public ::testing::Test
{
protected:
    // The seeded tree alone would leave the committed numbers at 0, so both frames commit a
    // document to get distinct numbers above 0. T has to commit before A appears, because a new
    // top document drops the other frames.
    DialogManagerTest()
    {
        tracker.seed(top_session, test::frame_tree(test::frame_info(QStringLiteral("T"), {}, QStringLiteral("L0"))));
        tracker.on_event(
            test::frame_navigated(top_session, test::frame_info(QStringLiteral("T"), {}, QStringLiteral("L1"))));
        tracker.on_event(test::frame_navigated(
            frame_session, test::frame_info(QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("LA"))));
    }

    // The event goes directly to the manager and not through the connection, so the tracker keeps
    // its state from the constructor.
    void open(const QString &session, const QString &frame, const QString &type, const QString &message = {})
    {
        dialogs.on_event(test::protocol_event(session, QStringLiteral("Page.javascriptDialogOpening"),
            { { QStringLiteral("type"), type }, { QStringLiteral("message"), message },
                { QStringLiteral("defaultPrompt"), QStringLiteral("default") },
                { QStringLiteral("frameId"), frame } }));
    }
    void closed(const QString &session)
    {
        dialogs.on_event(test::protocol_event(session, QStringLiteral("Page.javascriptDialogClosed")));
    }
    // The answer the browser was sent last.
    QJsonObject answer() const
    {
        // Needs a dialog to have been opened first, since back() requires at least one sent
        // command.
        const QJsonObject &last = transport.sent.back();
        EXPECT_EQ(last.value(QStringLiteral("method")).toString(), QStringLiteral("Page.handleJavaScriptDialog"));
        // Holds for dialogs of the frame session too: the answer goes out on the top session
        // wherever the dialog was opened.
        EXPECT_EQ(last.value(QStringLiteral("sessionId")).toString(), top_session);
        return last.value(QStringLiteral("params")).toObject();
    }

    test::ScriptedTransport transport;
    cdp::Connection connection { transport };
    cdp::FrameTracker tracker { QStringLiteral("utility") };
    cdp::DialogManager dialogs { connection, tracker, top_session };
};

struct AnswerCase
{
    const char *name;
    QString type;
    std::function<void(Dialog &)> handler; // none: the default answer
    bool accepted;
    // No value means that the promptText key must be absent from the command, which is not the
    // same as sending an empty text.
    std::optional<QString> prompt_text;

    friend void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.name; }
};

class DialogAnswerTest : public DialogManagerTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(DialogAnswerTest, TheHandlersDecisionIsSentAndKept)
{
    const AnswerCase &c = GetParam();
    if (c.handler)
        dialogs.set_handler(c.handler);
    open(top_session, QStringLiteral("T"), c.type, QStringLiteral("question"));
    const QJsonObject sent = answer();
    EXPECT_EQ(sent.value(QStringLiteral("accept")).toBool(), c.accepted);
    // A missing key also reads as an empty string, so only contains() tells a missing text from an
    // empty one.
    EXPECT_EQ(sent.contains(QStringLiteral("promptText")), c.prompt_text.has_value());
    EXPECT_EQ(sent.value(QStringLiteral("promptText")).toString(), c.prompt_text.value_or(QString()));
    const AnsweredDialog expected { c.type, QStringLiteral("question"), c.accepted,
        tracker.frame(QStringLiteral("T"))->committed };
    // Comparing the whole list also proves that one dialog leaves exactly one record.
    EXPECT_EQ(dialogs.answered(), std::vector<AnsweredDialog> { expected });
}

// The two beforeunload cases differ on purpose: with no handler set it is accepted, but a handler
// that returns without deciding gets it dismissed.
INSTANTIATE_TEST_SUITE_P(Cases, DialogAnswerTest,
    ::testing::Values(AnswerCase { "AlertWithoutAHandler", QStringLiteral("alert"), {}, false, {} },
        AnswerCase { "BeforeUnloadWithoutAHandler", QStringLiteral("beforeunload"), {}, true, {} },
        AnswerCase { "ConfirmAccepted", QStringLiteral("confirm"), [](Dialog &d) { d.accept(); }, true, {} },
        AnswerCase { "PromptAnswered", QStringLiteral("prompt"), [](Dialog &d) { d.accept(QStringLiteral("x")); }, true,
            QStringLiteral("x") },
        AnswerCase { "PromptDismissed", QStringLiteral("prompt"), [](Dialog &d) { d.dismiss(); }, false, {} },
        AnswerCase { "FirstDecisionCounts", QStringLiteral("confirm"),
            [](Dialog &d) {
                // The first call fixes the answer, so the accept() after it changes nothing and
                // accept=false is sent.
                d.dismiss();
                d.accept();
            },
            false, {} },
        AnswerCase { "UndecidedIsDismissed", QStringLiteral("beforeunload"), [](Dialog &) {}, false, {} },
        AnswerCase { "HandlerThatThrowsIsDismissed", QStringLiteral("confirm"),
            [](Dialog &) { throw std::runtime_error("handler failed"); }, false, {} }),
    [](const auto &info) { return info.param.name; });

TEST_F(DialogManagerTest, ADialogOfAFrameInItsOwnSessionIsAnsweredAndNamesTheFramesDocument)
{
    QString seen_type;
    dialogs.set_handler([&](Dialog &dialog) {
        seen_type = dialog.type();
        EXPECT_EQ(dialog.default_value(), QStringLiteral("default"));
        dialog.accept();
    });
    open(frame_session, QStringLiteral("A"), QStringLiteral("confirm"));
    EXPECT_EQ(seen_type, QStringLiteral("confirm"));
    // Has to come before the next dialog is opened, because answer() looks at the last command
    // only.
    EXPECT_TRUE(answer().value(QStringLiteral("accept")).toBool());
    // The tracker knows no frame "gone", so this dialog is still recorded, but with document 0.
    open(frame_session, QStringLiteral("gone"), QStringLiteral("alert"));
    ASSERT_EQ(dialogs.answered().size(), 2u);
    EXPECT_EQ(dialogs.answered()[0].document, tracker.frame(QStringLiteral("A"))->committed);
    EXPECT_NE(dialogs.answered()[0].document, tracker.frame(QStringLiteral("T"))->committed);
    EXPECT_EQ(dialogs.answered()[1].document, 0u);
}

TEST_F(DialogManagerTest, OpenDialogsAreCountedAndOnlyTheTopFramesDismissedBeforeUnloadIsNoted)
{
    dialogs.set_handler([](Dialog &dialog) { dialog.dismiss(); });
    // Each of the three dialogs changes one thing: the right type in the wrong frame, the right
    // frame with the wrong type, and then both right, which alone sets the note.
    open(frame_session, QStringLiteral("A"), QStringLiteral("beforeunload"));
    EXPECT_FALSE(dialogs.beforeunload_dismissed());
    open(top_session, QStringLiteral("T"), QStringLiteral("alert"));
    EXPECT_FALSE(dialogs.beforeunload_dismissed());
    open(top_session, QStringLiteral("T"), QStringLiteral("beforeunload"));
    EXPECT_TRUE(dialogs.beforeunload_dismissed());
    // All three have been answered by now, yet they still count as open: the count falls with the
    // browser's closed event, not with the answer.
    EXPECT_EQ(dialogs.open_dialogs(), 3);
    // One close more than there were dialogs: the count goes 3, 2, 1, 0 and must stay at 0 on the
    // fourth.
    for (int i = 0; i < 4; ++i)
        closed(top_session);
    EXPECT_EQ(dialogs.open_dialogs(), 0);
    dialogs.reset_beforeunload();
    EXPECT_FALSE(dialogs.beforeunload_dismissed());
}

} // namespace
