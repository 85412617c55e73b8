/*
 * Builds element queries and frame paths as plain values and words them in Korean for messages.
 * Each static factory makes a query of one part; within(), first() and child() return extended
 * copies, so a query can be shared and built on without changing the original. Nothing here looks
 * anything up in a page. The descriptions are put together from the parts in order, outermost
 * first, with describe_target() setting the frame's phrase before the element's.
 */
#include "automation/element_query.h"

#include <utility>

#include <QStringList>

#include "automation/korean_particle.h"

namespace tavelin::automation {

namespace {

QueryPart make_part(QueryPart::Kind kind, const QString &value, bool exact = false)
{
    QueryPart part;
    part.kind = kind;
    part.value = value;
    part.exact = exact;
    return part;
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first; in the other order, the one added before a quote would itself
    // be doubled. The text a"b becomes "a\"b".
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString regex_literal(const QString &source, const QString &flags)
{
    // For reading only, in JavaScript's notation: source ^a with flags i gives /^a/i.
    return QLatin1Char('/') + source + QLatin1Char('/') + flags;
}

QString exactly(const QString &text, bool exact)
{
    return exact ? text + QStringLiteral("(정확히)") : text;
}

// The accessible roles under the names the operator knows them by.
QString role_name(const QString &role)
{
    // Kept as UTF-8 bytes; only the name that matches is turned into a QString.
    static const std::pair<const char *, const char *> names[] = {
        { "link", "링크" },
        { "button", "버튼" },
        { "radio", "라디오 버튼" },
        { "checkbox", "체크박스" },
        { "textbox", "입력란" },
        { "combobox", "콤보 상자" },
        { "listbox", "목록 상자" },
        { "option", "목록 항목" },
        { "heading", "머리말" },
        { "img", "그림" },
        { "tab", "탭" },
        { "row", "표의 행" },
        { "cell", "표의 칸" },
        { "dialog", "대화 상자" },
        { "menuitem", "메뉴 항목" },
    };
    for (const auto &[id, name] : names) {
        if (role == QLatin1String(id))
            return QString::fromUtf8(name);
    }
    // A role outside the table is shown by its own id, so the description still says what was
    // looked for.
    return QStringLiteral("역할 ") + role;
}

QString describe_part(const QueryPart &part)
{
    switch (part.kind) {
    case QueryPart::Kind::Css:
        return QStringLiteral("요소 ") + part.value;
    case QueryPart::Kind::Role:
        // The flag decides, not the text: a role asked for with an empty name is still described
        // with a pair of quotes.
        if (!part.has_name)
            return role_name(part.value);
        if (part.name_is_regex)
            return role_name(part.value) + QLatin1Char(' ') + regex_literal(part.name, part.flags);
        return role_name(part.value) + QLatin1Char(' ') + exactly(quoted(part.name), part.exact);
    case QueryPart::Kind::Text:
        return QStringLiteral("텍스트 ") + exactly(quoted(part.value), part.exact);
    case QueryPart::Kind::TextRegex:
        return QStringLiteral("텍스트 ") + regex_literal(part.value, part.flags);
    case QueryPart::Kind::Title:
        return QStringLiteral("title 속성 ") + exactly(quoted(part.value), part.exact);
    case QueryPart::Kind::TitleRegex:
        return QStringLiteral("title 속성 ") + regex_literal(part.value, part.flags);
    case QueryPart::Kind::First:
        return QStringLiteral("중 첫 번째");
    }
    return {};
}

// The name in `frame[name="work"]` or `iframe[name=work]`, else nothing. Read by hand: this runs in
// every printer's thread, and a regular expression's per-thread JIT stack takes the MinGW build down
// when such a thread ends.
QString frame_owner_name(const QString &css)
{
    // A view into css, so the steps below only move its ends and nothing is copied before the
    // final toString().
    QStringView rest(css);
    // Turns "iframe[" into "frame[", so one prefix serves both; other selectors starting with i
    // fail the next test.
    if (rest.startsWith(u'i'))
        rest = rest.sliced(1);
    if (!rest.startsWith(u"frame[name=") || !rest.endsWith(u']'))
        return {};
    // The prefix is 11 characters and the closing bracket one more. For frame[name="work"], 18
    // characters long, this takes 6 from position 11: "work" with its quotes. The prefix and the
    // bracket cannot overlap, so the length is never negative.
    rest = rest.sliced(11, rest.size() - 12);
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (rest.size() >= 2 && (rest.front() == u'"' || rest.front() == u'\'') && rest.back() == rest.front())
        rest = rest.sliced(1, rest.size() - 2);
    // A quote or bracket left inside means the selector holds more than one plain name:
    // frame[name="a"][title="b"] arrives here as a"][title="b and is given up, leaving the caller
    // to describe the whole query.
    for (const QChar c : rest) {
        if (c == u'"' || c == u'\'' || c == u']')
            return {};
    }
    return rest.toString();
}

// A frame by the name or title its owner is found by, else by the owner's query.
QString describe_frame(const ElementQuery &owner)
{
    const std::vector<QueryPart> &parts = owner.parts();
    // Only a query of a single part can be reduced to a name; a longer chain needs its full
    // description to stay clear.
    if (parts.size() == 1) {
        const QueryPart &part = parts.front();
        if (part.kind == QueryPart::Kind::Css) {
            if (const QString name = frame_owner_name(part.value); !name.isEmpty())
                return quoted(name) + QStringLiteral(" 프레임");
        }
        // An exact title takes the general wording below, which keeps the mark for exact matching.
        if (part.kind == QueryPart::Kind::Title && !part.exact)
            return quoted(part.value) + QStringLiteral(" 프레임");
    }
    return QLatin1Char('(') + owner.description() + QStringLiteral(")의 프레임");
}

} // namespace

ElementQuery ElementQuery::of(QueryPart part)
{
    ElementQuery query;
    query.m_parts.push_back(std::move(part));
    return query;
}

ElementQuery ElementQuery::css(const QString &selector)
{
    return of(make_part(QueryPart::Kind::Css, selector));
}

ElementQuery ElementQuery::role(const QString &role)
{
    return of(make_part(QueryPart::Kind::Role, role));
}

ElementQuery ElementQuery::role(const QString &role, const QString &name, bool exact)
{
    QueryPart part = make_part(QueryPart::Kind::Role, role, exact);
    part.name = name;
    // Set even for an empty name, so this query compares unequal to one for the role alone.
    part.has_name = true;
    return of(part);
}

ElementQuery ElementQuery::role_regex(const QString &role, const QString &pattern, const QString &flags)
{
    QueryPart part = make_part(QueryPart::Kind::Role, role);
    // The pattern shares the field of the plain name; name_is_regex tells the two apart.
    part.name = pattern;
    part.flags = flags;
    part.has_name = true;
    part.name_is_regex = true;
    return of(part);
}

ElementQuery ElementQuery::text(const QString &text, bool exact)
{
    return of(make_part(QueryPart::Kind::Text, text, exact));
}

ElementQuery ElementQuery::text_regex(const QString &pattern, const QString &flags)
{
    QueryPart part = make_part(QueryPart::Kind::TextRegex, pattern);
    part.flags = flags;
    return of(part);
}

ElementQuery ElementQuery::title(const QString &title, bool exact)
{
    return of(make_part(QueryPart::Kind::Title, title, exact));
}

ElementQuery ElementQuery::title_regex(const QString &pattern, const QString &flags)
{
    QueryPart part = make_part(QueryPart::Kind::TitleRegex, pattern);
    part.flags = flags;
    return of(part);
}

ElementQuery ElementQuery::within(const ElementQuery &inner) const
{
    ElementQuery chained = *this;
    // Parts run from outside in, so the inner query's steps go after all of this one's.
    chained.m_parts.insert(chained.m_parts.end(), inner.m_parts.begin(), inner.m_parts.end());
    return chained;
}

ElementQuery ElementQuery::first() const
{
    ElementQuery narrowed = *this;
    // Being a part like the others, it narrows what stands before it: first().within(x) and
    // within(x).first() are different chains.
    narrowed.m_parts.push_back(make_part(QueryPart::Kind::First, QString()));
    return narrowed;
}

QString ElementQuery::description() const
{
    QString text;
    for (const QueryPart &part : m_parts) {
        // Its wording, "the first of", continues the phrase before it, so it takes a space and not
        // the "inside" that joins two elements.
        if (part.kind == QueryPart::Kind::First)
            text += QLatin1Char(' ') + describe_part(part);
        else
            text += (text.isEmpty() ? QString() : QStringLiteral(" 안의 ")) + describe_part(part);
    }
    return text;
}

FramePath FramePath::child(const ElementQuery &owner) const
{
    FramePath path = *this;
    path.owners.push_back(owner);
    return path;
}

QString FramePath::description() const
{
    QStringList steps;
    for (const ElementQuery &owner : owners)
        steps << describe_frame(owner);
    return steps.join(QStringLiteral(" 안의 "));
}

QString describe_target(const FramePath &frame, const ElementQuery &query)
{
    // The top document has an empty description, which would leave the phrase starting with a bare
    // particle.
    if (frame.is_top())
        return query.description();
    return frame.description() + QStringLiteral("의 ") + query.description();
}

QString ElementCondition::description() const
{
    // Both forms of the subject particle are handed over because the fitting one depends on how
    // the description ends.
    const QString text
        = with_particle(visible.description(), QStringLiteral("이"), QStringLiteral("가")) + QStringLiteral(" 보임");
    if (none_visible.empty())
        return text;
    QStringList others;
    for (const ElementQuery &query : none_visible)
        others << query.description();
    return text + QStringLiteral(", 보이지 않음: ") + others.join(QStringLiteral(", "));
}

} // namespace tavelin::automation
