#include "cdp/page_script_arguments.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;
using automation::QueryPart;

namespace {

QString kind_name(QueryPart::Kind kind)
{
    switch (kind) {
    case QueryPart::Kind::Css:
        return QStringLiteral("css");
    case QueryPart::Kind::Role:
        return QStringLiteral("role");
    case QueryPart::Kind::Text:
        return QStringLiteral("text");
    case QueryPart::Kind::TextRegex:
        return QStringLiteral("text_regex");
    case QueryPart::Kind::Title:
        return QStringLiteral("title");
    case QueryPart::Kind::TitleRegex:
        return QStringLiteral("title_regex");
    case QueryPart::Kind::First:
        return QStringLiteral("first");
    }
    return {};
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

OperationFailure page_failure(const QString &text)
{
    using Kind = automation::FailureFacts::Kind;
    if (!text.startsWith(QLatin1Char('@')))
        return OperationFailure(text);
    const QString code = text.mid(1).section(QLatin1Char(' '), 0, 0);
    const QString detail = text.section(QLatin1Char(' '), 1);
    if (code == QLatin1String("not-editable"))
        return OperationFailure(
            QStringLiteral("입력란(input, textarea)도 편집 가능한 요소도 아닙니다."), Kind::NotFillable, code);
    if (code == QLatin1String("unfillable-type"))
        return OperationFailure(QStringLiteral("형식이 %1인 입력란에는 글자를 넣을 수 없습니다.").arg(quoted(detail)),
            Kind::NotFillable, code);
    if (code == QLatin1String("malformed-value"))
        return OperationFailure(
            QStringLiteral("값이 %1 형식 입력란에 맞지 않습니다.").arg(quoted(detail)), Kind::NotFillable, code);
    if (code == QLatin1String("number-expected"))
        return OperationFailure(
            QStringLiteral("숫자 입력란에 숫자가 아닌 값은 넣을 수 없습니다."), Kind::NotFillable, code);
    if (code == QLatin1String("not-checkable"))
        return OperationFailure({}, Kind::NotCheckable, code);
    if (code == QLatin1String("not-input"))
        return OperationFailure({}, Kind::NotReadable, code);
    if (code == QLatin1String("invalid-selector"))
        return OperationFailure(
            QStringLiteral("%1은(는) CSS 선택자로 읽을 수 없습니다.").arg(quoted(detail)), Kind::InvalidQuery, code);
    if (code == QLatin1String("invalid-pattern"))
        return OperationFailure(
            QStringLiteral("%1은(는) 정규식으로 읽을 수 없습니다.").arg(detail), Kind::InvalidQuery, code);
    if (code == QLatin1String("invalid-query"))
        return OperationFailure(
            QStringLiteral("페이지 스크립트가 모르는 조건입니다(%1).").arg(detail), Kind::InvalidQuery, code);
    return OperationFailure(text);
}

automation::FailureFacts::Reason missing_state(const QString &state)
{
    using Reason = automation::FailureFacts::Reason;
    if (state == QLatin1String("visible"))
        return Reason::Hidden;
    if (state == QLatin1String("enabled"))
        return Reason::Disabled;
    return Reason::NotEditable;
}

QJsonObject value_arg(const QJsonValue &value)
{
    return QJsonObject { { QStringLiteral("value"), value } };
}

QJsonObject object_arg(const QString &object_id)
{
    return QJsonObject { { QStringLiteral("objectId"), object_id } };
}

QJsonArray query_chain(const ElementQuery &query)
{
    QJsonArray chain;
    for (const QueryPart &part : query.parts()) {
        chain.append(QJsonObject {
            { QStringLiteral("kind"), kind_name(part.kind) },
            { QStringLiteral("value"), part.value },
            { QStringLiteral("name"), part.name },
            { QStringLiteral("flags"), part.flags },
            { QStringLiteral("exact"), part.exact },
            { QStringLiteral("hasName"), part.has_name },
            { QStringLiteral("nameIsRegex"), part.name_is_regex },
        });
    }
    return chain;
}

QJsonObject condition_arg(const automation::ElementCondition &condition)
{
    QJsonArray none_visible;
    for (const ElementQuery &query : condition.none_visible)
        none_visible.append(query_chain(query));
    return QJsonObject { { QStringLiteral("visible"), query_chain(condition.visible) },
        { QStringLiteral("noneVisible"), none_visible } };
}

QString exception_text(const QJsonObject &details)
{
    const QJsonObject exception = details.value(QStringLiteral("exception")).toObject();
    QString text = exception.value(QStringLiteral("description")).toString();
    if (text.isEmpty())
        text = exception.value(QStringLiteral("value")).toVariant().toString();
    if (text.isEmpty())
        text = details.value(QStringLiteral("text")).toString();
    text = text.section(QLatin1Char('\n'), 0, 0);
    if (text.startsWith(QLatin1String("Error: ")))
        text = text.mid(7);
    return text;
}

} // namespace tavelin::cdp
