/*
 * Checks that UILogger writes each message to standard output and to a text pane. The tests log
 * through a real QPlainTextEdit, read the pane back as lines and compare them with what
 * StdoutCapture collected. They also cover scrolling, painting before log() returns, and a pane
 * destroyed before its logger.
 */
#include <memory>

#include <QEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

#include "stdout_capture.h"
#include "ui/ui_logger.h"

namespace tavelin {
namespace {

// Group 1 is the hour, 00 to 23, and group 2 the message after the stamp.
const QRegularExpression stamped_line(QStringLiteral("^\\[([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d\\] (.*)$"));

QStringList pane_lines(const QPlainTextEdit &view)
{
    // Text ending in a line break yields an empty last element, which the size check below counts.
    return view.toPlainText().split(QLatin1Char('\n'));
}

class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event through, so the pane still paints as usual.
        return false;
    }
};

TEST(UILogger, EchoesToStandardOutputThenAppendsOneParagraphPerMessage)
{
    QPlainTextEdit view;
    view.setReadOnly(true);
    UILogger logger(&view);
    // Held by pointer so that the capture can end before the first assertion, not at the end of
    // the test.
    auto capture = std::make_unique<test::StdoutCapture>();

    // Two messages within one second share the stamp; retried in the rare case a second ticks between.
    QStringList lines;
    for (int attempt = 0; attempt < 3; ++attempt) {
        view.clear();
        logger.log(QStringLiteral("첫째 ✅"));
        logger.log(QStringLiteral("둘째 줄\n이어지는 줄 → ❌"));
        lines = pane_lines(view);
        // The stamp "[hh:mm:ss]" is ten characters. Missing lines read as empty and end the loop,
        // leaving the failure to the size check.
        if (lines.value(0).left(10) == lines.value(1).left(10))
            break;
    }
    const QString echoed = QString::fromUtf8(capture->text());
    capture.reset(); // failures are reported on standard output
    ASSERT_EQ(lines.size(), 4) << view.toPlainText().toStdString(); // two messages, three lines, final break
    const auto first = stamped_line.match(lines[0]);
    const auto second = stamped_line.match(lines[1]);
    ASSERT_TRUE(first.hasMatch() && second.hasMatch());
    EXPECT_EQ(lines[0].left(10), lines[1].left(10));
    EXPECT_EQ(first.captured(2), QStringLiteral("첫째 ✅"));
    EXPECT_EQ(second.captured(2), QStringLiteral("둘째 줄"));
    EXPECT_EQ(lines[2], QStringLiteral("이어지는 줄 → ❌")); // the continuation carries no stamp
    EXPECT_EQ(lines[3], QString());

    // Compares only the end, because the capture keeps the output of earlier attempts while the
    // pane is cleared.
    EXPECT_TRUE(
        echoed.endsWith(lines[0] + QLatin1Char('\n') + lines[1] + QLatin1Char('\n') + lines[2] + QLatin1Char('\n')))
        << echoed.toStdString();
}

TEST(UILogger, LeavesPaneReadOnlyScrolledToTheEndAndRepaintedOnReturn)
{
    QPlainTextEdit view;
    // Small enough that a hundred lines overflow it and there is something to scroll.
    view.resize(300, 120);
    view.setReadOnly(true);
    view.show();
    PaintCounter counter;
    // Scroll areas draw on their viewport, so the paint events arrive there and not at the view.
    view.viewport()->installEventFilter(&counter);
    UILogger logger(&view);

    for (int i = 0; i < 100; ++i)
        logger.log(QStringLiteral("줄 %1").arg(i));
    EXPECT_TRUE(view.isReadOnly());
    QScrollBar *bar = view.verticalScrollBar();
    // Without a scroll range the next check would pass as 0 equal to 0.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The last block is the empty one after the final line break, so the message sits just before
    // it.
    const QTextBlock last_message = view.document()->lastBlock().previous();
    EXPECT_TRUE(last_message.text().endsWith(QStringLiteral("줄 99")));
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect(QTextCursor(last_message)).center()));

    // Nothing else runs the event loop here: a paint seen now was done inside log().
    counter.paints = 0;
    logger.log(QStringLiteral("보이는 줄"));
    EXPECT_GT(counter.paints, 0);
}

TEST(UILogger, StillEchoesAfterThePaneIsDestroyed)
{
    auto view = std::make_unique<QPlainTextEdit>();
    UILogger logger(view.get());
    // The logger outlives its pane from here on and must not touch it.
    view.reset();
    QString echoed;
    {
        test::StdoutCapture capture;
        logger.log(QStringLiteral("창 없음")); // raises nothing
        echoed = QString::fromUtf8(capture.text());
    }
    // Drops the final line break; the dot matches no line break, so the echo must be a single
    // stamped line.
    EXPECT_TRUE(stamped_line.match(echoed.chopped(1)).hasMatch()) << echoed.toStdString();
    EXPECT_TRUE(echoed.endsWith(QStringLiteral("] 창 없음\n")));
}

} // namespace
} // namespace tavelin
