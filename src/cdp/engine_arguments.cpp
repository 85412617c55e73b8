/*
 * Translates queries, conditions and script failures between the program's types and the JSON that
 * the page's selector engine exchanges. The query chain is the central form: conditions are built
 * from it, and the element resolver also uses it as part of its cache key.
 */
#include "cdp/engine_arguments.h"

namespace tavelin::cdp {

using automation::ElementQuery;
using automation::FramePath;
using automation::QueryPart;

namespace {

QString kind_name(QueryPart::Kind kind)
{
    // The strings are what the engine receives, so a new kind needs its name here and in the
    // engine. A value without a case gives an empty string.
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

} // namespace

QJsonObject value_arg(const QJsonValue &value)
{
    return QJsonObject { { QStringLiteral("value"), value } };
}

// Passes the remote object itself instead of a copy; it must belong to the same JavaScript world
// as the call.
QJsonObject object_arg(const QString &object_id)
{
    return QJsonObject { { QStringLiteral("objectId"), object_id } };
}

QJsonArray query_chain(const ElementQuery &query)
{
    QJsonArray chain;
    // The parts keep their order, and every part writes all its fields, so queries that differ in
    // a single flag also differ as cache keys.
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
    // A thrown Error has a description, while a thrown plain value may have only its value; the
    // general text is the last resort.
    const QJsonObject exception = details.value(QStringLiteral("exception")).toObject();
    QString text = exception.value(QStringLiteral("description")).toString();
    if (text.isEmpty())
        text = exception.value(QStringLiteral("value")).toVariant().toString();
    if (text.isEmpty())
        text = details.value(QStringLiteral("text")).toString();
    // "Error: no node" followed by stack lines becomes "no node"; "TypeError: x" keeps its prefix,
    // since only a leading "Error: " of 7 characters is cut.
    text = text.section(QLatin1Char('\n'), 0, 0);
    if (text.startsWith(QLatin1String("Error: ")))
        text = text.mid(7);
    return text;
}

QString describe(const FramePath &path, const ElementQuery &query)
{
    if (path.is_top())
        return query.description();
    return path.description() + QLatin1Char('.') + query.description();
}

} // namespace tavelin::cdp
