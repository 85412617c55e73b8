/*
 * Checks the Korean texts that describe a failed browser action, from the smallest part to the
 * whole sentence. The first test covers the subject particle, the second the phrases for queries
 * and nested frames, and the third the headlines built from FailureFacts. Other console tests
 * compare against such phrases, so a change of wording here affects their expected strings too.
 */
#include <gtest/gtest.h>

#include "automation/element_query.h"
#include "automation/failure_facts.h"
#include "automation/korean_particle.h"

namespace tavelin {
namespace {

using automation::ElementQuery;
using automation::FailureFacts;
using automation::FramePath;

// The first particle follows a final consonant and the second a vowel. Closing quotes, brackets
// and slashes are skipped, but the text inside them is read: \"FTP\"(정확히) ends in the vowel of 히
// and takes 가.
TEST(FailureText, ParticlesFollowTheLastSoundReadPastQuotesAndBrackets)
{
    // Latin words and digits go by their Korean reading: HTML ends in the letter L (엘) and takes
    // 이, while 1 (일) takes 이 and 2 (이) takes 가. An ending without any sound, such as *, gets both
    // forms as 이(가).
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("링크 \"장치 관리\""), QStringLiteral("링크 \"장치 관리\"가") },
        { QStringLiteral("링크 \"로그인\""), QStringLiteral("링크 \"로그인\"이") },
        { QStringLiteral("텍스트 \"FTP\"(정확히)"), QStringLiteral("텍스트 \"FTP\"(정확히)가") },
        { QStringLiteral("텍스트 /완료/"), QStringLiteral("텍스트 /완료/가") },
        { QStringLiteral("버튼 \"HTML\""), QStringLiteral("버튼 \"HTML\"이") },
        { QStringLiteral("버튼 \"save\""), QStringLiteral("버튼 \"save\"가") },
        { QStringLiteral("요소 #form"), QStringLiteral("요소 #form이") },
        { QStringLiteral("링크 \"Sign in\""), QStringLiteral("링크 \"Sign in\"이") },
        { QStringLiteral("링크 \"Help\""), QStringLiteral("링크 \"Help\"가") },
        { QStringLiteral("버튼 \"1\""), QStringLiteral("버튼 \"1\"이") },
        { QStringLiteral("버튼 \"2\""), QStringLiteral("버튼 \"2\"가") },
        { QStringLiteral("요소 a[href]"), QStringLiteral("요소 a[href]가") },
        { QStringLiteral("요소 section *"), QStringLiteral("요소 section *이(가)") },
    };
    // The result is the word with the particle attached, so the word itself must come through
    // unchanged.
    for (const auto &[word, expected] : cases)
        EXPECT_EQ(with_particle(word, QStringLiteral("이"), QStringLiteral("가")), expected) << word.toStdString();
}

TEST(FailureText, QueriesAndFramesReadAsOnePhrase)
{
    // A frame found by its name attribute and one found by its title both read as the quoted name
    // followed by 프레임. A frame found by another selector, such as #inner below, is described by
    // its element in parentheses.
    const FramePath work = FramePath {}.child(ElementQuery::css(QStringLiteral("frame[name=\"work\"]")));
    const FramePath header = FramePath {}.child(ElementQuery::title(QStringLiteral("머리글 영역")));
    // In a.within(b) the result is b inside a: #form_STEP is the container and the text 폴더 수신처 the
    // element sought. A role without a Korean word here, spinbutton, keeps its own name after 역할,
    // and quotes inside a text are escaped.
    const std::pair<QString, QString> cases[] = {
        { automation::describe_target(work, ElementQuery::role(QStringLiteral("link"), QStringLiteral("장치 관리"))),
            QStringLiteral("\"work\" 프레임의 링크 \"장치 관리\"") },
        { automation::describe_target(header, ElementQuery::role(QStringLiteral("link"), QStringLiteral("로그인"))),
            QStringLiteral("\"머리글 영역\" 프레임의 링크 \"로그인\"") },
        { automation::describe_target(work.child(ElementQuery::css(QStringLiteral("#inner"))),
              ElementQuery::css(QStringLiteral("#form_STEP"))
                  .within(ElementQuery::text(QStringLiteral("폴더 수신처")))),
            QStringLiteral(
                "\"work\" 프레임 안의 (요소 #inner)의 프레임의 요소 #form_STEP 안의 텍스트 \"폴더 수신처\"") },
        { ElementQuery::role(QStringLiteral("radio"), QStringLiteral("FTP"), true).first().description(),
            QStringLiteral("라디오 버튼 \"FTP\"(정확히) 중 첫 번째") },
        { ElementQuery::text_regex(QStringLiteral("완료"), QStringLiteral("i")).description(),
            QStringLiteral("텍스트 /완료/i") },
        { ElementQuery::role(QStringLiteral("spinbutton")).description(), QStringLiteral("역할 spinbutton") },
        { ElementQuery::text(QStringLiteral("say \"hi\"")).description(), QStringLiteral("텍스트 \"say \\\"hi\\\"\"") },
    };
    for (const auto &[described, expected] : cases)
        EXPECT_EQ(described, expected);
}

// Each headline names what the operator needs first (the element, or the frame that never came) and
// the limit of a time-out, and leaves no placeholder behind.
TEST(FailureText, HeadlinesNameTheirSubjectAndLimit)
{
    using Kind = FailureFacts::Kind;
    using Reason = FailureFacts::Reason;
    const QString target = QStringLiteral("\"work\" 프레임의 링크 \"장치 관리\"");
    const QString frame = QStringLiteral("\"work\" 프레임");
    struct Case
    {
        Kind kind;
        QString operation;
        Reason reason;
        QString subject; // what the sentence must begin with
    };
    // A missing frame is the one case whose subject is the frame, as the element could not even be
    // looked for. The other cases name the element, whatever kept the action from finishing.
    const Case cases[] = {
        { Kind::Timeout, QStringLiteral("click"), Reason::NotFound, target },
        { Kind::Timeout, QStringLiteral("click"), Reason::FrameMissing, frame },
        { Kind::Timeout, QStringLiteral("click"), Reason::Hidden, target },
        { Kind::Timeout, QStringLiteral("check"), Reason::Covered, target },
        { Kind::Timeout, QStringLiteral("fill"), Reason::Disabled, target },
        { Kind::Timeout, QStringLiteral("wait_for_element"), Reason::Hidden, target },
        { Kind::Timeout, QStringLiteral("click"), Reason::Navigation, target },
        { Kind::Ambiguous, QStringLiteral("click"), Reason::None, target },
        { Kind::NotCheckable, QStringLiteral("check"), Reason::None, target },
        { Kind::CheckUnchanged, QStringLiteral("check"), Reason::None, target },
    };
    // Every case gets the same limit and count, even where they do not apply, so the checks below
    // also show that a headline leaves out facts foreign to its kind.
    for (const Case &c : cases) {
        FailureFacts facts;
        facts.kind = c.kind;
        facts.operation = c.operation;
        facts.target = target;
        facts.frame = frame;
        facts.limit_ms = 30000;
        facts.last_reason = c.reason;
        facts.count = 3;
        const QString headline = automation::failure_headline(facts);
        EXPECT_TRUE(headline.startsWith(c.subject)) << headline.toStdString();
        // The limit of 30000 ms has to appear as 30초 for a time-out and must not appear for any
        // other kind.
        EXPECT_EQ(headline.contains(QStringLiteral("30초")), c.kind == Kind::Timeout) << headline.toStdString();
        // The number of matches matters only when the query was ambiguous; a count of 3 reads as
        // 3개.
        EXPECT_EQ(headline.contains(QStringLiteral("3개")), c.kind == Kind::Ambiguous) << headline.toStdString();
        // A percent sign would be a QString::arg placeholder that was never filled in.
        EXPECT_FALSE(headline.contains(QLatin1Char('%'))) << headline.toStdString();
    }
    // From these values, a limit of a second or more is given in seconds with a decimal part if
    // needed, and one below a second stays in milliseconds.
    EXPECT_EQ(automation::limit_text(1500), QStringLiteral("1.5초"));
    EXPECT_EQ(automation::limit_text(400), QStringLiteral("400ms"));
}

} // namespace
} // namespace tavelin
