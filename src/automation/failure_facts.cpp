/*
 * Turns the facts of a failed browser operation into Korean sentences for the operator.
 * failure_headline() chooses the sentence by the kind of failure and leaves timeouts to
 * timeout_headline(), which goes from the most telling cause to the most general. The small
 * helpers supply the particles, the name of the operation and the state that held an element up.
 * limit_text() and reason_text() also serve callers outside as short phrases. Nothing is kept
 * between calls.
 */
#include "automation/failure_facts.h"

#include "automation/korean_particle.h"

namespace tavelin::automation {

namespace {

using Kind = FailureFacts::Kind;
using Reason = FailureFacts::Reason;

// Korean particles have two forms, one after a consonant and one after a vowel. The word comes
// from the facts, so the sentence templates cannot fix the form; this and the next two helpers
// attach it.
QString subject(const QString &word)
{
    return with_particle(word, QStringLiteral("이"), QStringLiteral("가"));
}

QString object(const QString &word)
{
    return with_particle(word, QStringLiteral("을"), QStringLiteral("를"));
}

QString topic(const QString &word)
{
    return with_particle(word, QStringLiteral("은"), QStringLiteral("는"));
}

// The call as the operator would name it.
QString operation_name(const QString &operation)
{
    // Both waits read the same to the operator; is_visibility_wait() works on the ids, before this
    // translation.
    static const std::pair<const char *, const char *> names[] = {
        { "click", "클릭" },
        { "fill", "입력" },
        { "check", "선택" },
        { "wait_for_element", "기다리기" },
        { "wait_until_visible", "기다리기" },
        { "read_input_value", "값 읽기" },
        { "query", "찾기" },
        { "evaluate", "스크립트 실행" },
        { "press", "키 누르기" },
        { "navigate", "페이지 열기" },
        { "screenshot", "화면 캡처" },
    };
    for (const auto &[id, name] : names) {
        if (operation == QLatin1String(id))
            return QString::fromUtf8(name);
    }
    // An operation outside the table appears under its own id.
    return operation;
}

// Why an element could not be acted on, as the rest of a sentence in the past tense.
QString stayed(Reason reason)
{
    switch (reason) {
    case Reason::Hidden:
        return QStringLiteral("계속 화면에 보이지 않았습니다.");
    case Reason::Disabled:
        return QStringLiteral("계속 비활성 상태였습니다.");
    case Reason::NotEditable:
        return QStringLiteral("계속 편집할 수 없는 상태였습니다.");
    case Reason::NotStable:
        return QStringLiteral("위치가 계속 바뀌었습니다.");
    case Reason::Covered:
        return QStringLiteral("다른 요소가 계속 가리고 있었습니다.");
    case Reason::OutsideViewport:
        return QStringLiteral("계속 화면 영역 밖에 있었습니다.");
    case Reason::Detached:
        return QStringLiteral("문서에서 계속 사라졌습니다.");
    // These reasons describe no lasting state of an element. They give an empty text, which
    // timeout_headline() takes as a sign to use its general sentence. Listing them instead of
    // writing a default lets a compiler warn when a new reason is added.
    case Reason::None:
    case Reason::FrameMissing:
    case Reason::NotFound:
    case Reason::Navigation:
        break;
    }
    return {};
}

bool is_action(const QString &operation)
{
    // The operations that act on an element; the others are worded as waiting or looking for it.
    return operation == QLatin1String("click") || operation == QLatin1String("check")
        || operation == QLatin1String("fill");
}

bool is_visibility_wait(const QString &operation)
{
    return operation == QLatin1String("wait_for_element") || operation == QLatin1String("wait_until_visible");
}

// The target without its frame: what is looked for inside the frame.
QString element_part(const FailureFacts &f)
{
    // Relies on the form describe_target() gives a target: for the frame "work" 프레임, the target
    // "work" 프레임의 링크 "메뉴" is cut to 링크 "메뉴". A target without that prefix is returned whole.
    const QString prefix = f.frame + QStringLiteral("의 ");
    return !f.frame.isEmpty() && f.target.startsWith(prefix) ? f.target.mid(prefix.size()) : f.target;
}

// "… 클릭하지 못했습니다." for an action on `element`, "… 찾지 못했습니다." for a wait or a read.
QString not_done(const QString &operation, const QString &element)
{
    // Filling has the value as its grammatical object, so the element takes a different particle
    // from the one used for a click or a check.
    if (operation == QLatin1String("fill"))
        return QStringLiteral("%1에 값을 입력하지 못했습니다.").arg(element);
    if (is_action(operation))
        return QStringLiteral("%1 %2하지 못했습니다.").arg(object(element), operation_name(operation));
    return QStringLiteral("%1 찾지 못했습니다.").arg(object(element));
}

QString timeout_headline(const FailureFacts &f)
{
    const QString limit = limit_text(f.limit_ms);
    // Tested before the reasons, because the target of a navigation is the page and no sentence
    // about elements fits it.
    if (f.operation == QLatin1String("navigate"))
        return QStringLiteral("%1 안에 페이지가 열리지 않았습니다: %2").arg(limit, f.target);
    // The time ran out on a page move, so the sentence blames the move and not the element; with
    // an action and a target known, it says that the move followed that action.
    if (f.last_reason == Reason::Navigation) {
        if (is_action(f.operation) && !f.target.isEmpty())
            return QStringLiteral("%1 %2한 뒤 시작된 페이지 이동이 %3 안에 끝나지 않았습니다.")
                .arg(object(f.target), operation_name(f.operation), limit);
        return QStringLiteral("페이지 이동이 %1 안에 끝나지 않았습니다.").arg(limit);
    }
    // The missing frame is the cause and the element only the consequence. element_part() drops
    // the frame from the target, or the sentence would name it twice.
    if (f.last_reason == Reason::FrameMissing && !f.frame.isEmpty())
        return QStringLiteral("%1 %2 안에 나타나지 않아 %3")
            .arg(subject(f.frame), limit, not_done(f.operation, element_part(f)));
    // Has to come before the sentences below, which all name the target.
    if (f.target.isEmpty())
        return QStringLiteral("%1 작업이 %2 안에 끝나지 않았습니다.").arg(operation_name(f.operation), limit);
    // The last sentence would say that the element never appeared, though it was found and merely
    // hidden.
    if (f.last_reason == Reason::Hidden && is_visibility_wait(f.operation))
        return QStringLiteral("%1 %2 안에 보이지 않았습니다: 요소는 있지만 숨겨져 있습니다.")
            .arg(subject(f.target), limit);
    // A state such as disabled or covered explains a failed action only; waits and reads with
    // these reasons go on to the general sentence.
    if (const QString why = stayed(f.last_reason); !why.isEmpty() && is_action(f.operation)) {
        if (f.operation == QLatin1String("fill"))
            return QStringLiteral("%1에 %2 안에 값을 입력하지 못했습니다: %3").arg(f.target, limit, why);
        // One arg() call fills all markers in a single pass, so a "%2" inside the target's own
        // text is left alone.
        return QStringLiteral("%1 %2 안에 %3하지 못했습니다: %4")
            .arg(object(f.target), limit, operation_name(f.operation), why);
    }
    return QStringLiteral("%1 %2 안에 나타나지 않았습니다.").arg(subject(f.target), limit);
}

} // namespace

QString limit_text(int limit_ms)
{
    // Zero or less stands for no limit.
    if (limit_ms <= 0)
        return QStringLiteral("제한 없이");
    if (limit_ms < 1000)
        return QStringLiteral("%1ms").arg(limit_ms);
    if (limit_ms % 1000 == 0)
        return QStringLiteral("%1초").arg(limit_ms / 1000);
    // Six significant digits without trailing zeros: 1500 ms gives "1.5초" and 2250 ms "2.25초".
    // Whole seconds were handled above, and 500 ms stays "500ms".
    return QStringLiteral("%1초").arg(QString::number(limit_ms / 1000.0, 'g', 6));
}

// Names the state as a short phrase, where stayed() gives the end of a sentence; None gives an
// empty text.
QString reason_text(Reason reason)
{
    switch (reason) {
    case Reason::None:
        return {};
    case Reason::FrameMissing:
        return QStringLiteral("프레임이 아직 없음");
    case Reason::NotFound:
        return QStringLiteral("요소가 아직 없음");
    case Reason::Hidden:
        return QStringLiteral("화면에 보이지 않음");
    case Reason::Disabled:
        return QStringLiteral("비활성 상태");
    case Reason::NotEditable:
        return QStringLiteral("편집할 수 없는 상태");
    case Reason::NotStable:
        return QStringLiteral("위치가 바뀌는 중");
    case Reason::Covered:
        return QStringLiteral("다른 요소가 가림");
    case Reason::OutsideViewport:
        return QStringLiteral("화면 영역 밖");
    case Reason::Detached:
        return QStringLiteral("문서에서 사라짐");
    case Reason::Navigation:
        return QStringLiteral("페이지 이동 중");
    }
    return {};
}

QString failure_headline(const FailureFacts &f)
{
    const QString operation = operation_name(f.operation);
    switch (f.kind) {
    case Kind::Timeout:
        return timeout_headline(f);
    case Kind::Ambiguous:
        // More than one element matched, and the count is shown; for an action the sentence also
        // says what could not be decided.
        if (is_action(f.operation))
            return QStringLiteral("%1 %2개 있어 어느 것을 %3할지 정할 수 없습니다.")
                .arg(subject(f.target), QString::number(f.count), operation);
        return QStringLiteral("%1 %2개 있어 어느 것인지 정할 수 없습니다.")
            .arg(subject(f.target), QString::number(f.count));
    case Kind::NotFrame:
        return QStringLiteral("%1 프레임이 아니어서 그 안을 찾을 수 없습니다: %2").arg(topic(f.target), f.detail);
    case Kind::InvalidQuery:
        return QStringLiteral("찾는 조건이 올바르지 않아 %1 찾을 수 없습니다: %2").arg(object(f.target), f.detail);
    case Kind::NotFillable:
        return QStringLiteral("%1에 값을 입력할 수 없습니다: %2").arg(f.target, f.detail);
    case Kind::NotCheckable:
        return QStringLiteral("%1 체크박스나 라디오 버튼이 아니어서 선택할 수 없습니다.").arg(topic(f.target));
    case Kind::CheckUnchanged:
        return QStringLiteral("%1 클릭했지만 선택 상태가 바뀌지 않았습니다.").arg(object(f.target));
    case Kind::NotReadable:
        return QStringLiteral("%1 값을 읽을 수 있는 입력란이 아닙니다.").arg(topic(f.target));
    case Kind::NavigationFailed:
        // Chromium's network errors start with "net::"; such a code is shown in place of the
        // detail, while other failures show the detail.
        if (f.code.startsWith(QLatin1String("net::")))
            return QStringLiteral("페이지를 열지 못했습니다(%1): %2").arg(f.code, f.target);
        return QStringLiteral("페이지를 열지 못했습니다: %1 (%2)").arg(f.target, f.detail);
    case Kind::NavigationInterrupted:
        return QStringLiteral("다른 페이지 이동이 끼어들어 페이지를 열지 못했습니다: %1 (끼어든 주소: %2)")
            .arg(f.target, f.detail);
    case Kind::NavigationCancelled:
        return QStringLiteral("떠나기 전 확인 대화 상자(beforeunload)가 닫혀 페이지를 옮기지 않았습니다: %1")
            .arg(f.target);
    case Kind::UnknownKey:
        return QStringLiteral("알 수 없는 키 이름이어서 누르지 않았습니다: %1").arg(f.detail);
    case Kind::BrowserGone:
        // The detail is the sentence's closing clause and the template adds the full stop, so it
        // has to come without one.
        return QStringLiteral("%1 작업 중에 %2.").arg(operation, f.detail);
    case Kind::Launch:
        return QStringLiteral("브라우저를 시작하지 못했습니다: %1").arg(f.detail);
    // Leaves the switch for the general sentence below, which names just the operation and the
    // detail.
    case Kind::Other:
        break;
    }
    return QStringLiteral("%1 작업을 하지 못했습니다: %2").arg(operation, f.detail);
}

} // namespace tavelin::automation
