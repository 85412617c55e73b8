/*
 * Describes where an element is and forwards actions on it to a Page. An ElementQuery is a list of
 * parts, each applied to what the parts before it found, and a FramePath lists the queries for the
 * frames' owners from the outermost inwards. Locator and FrameLocator combine these with a pointer
 * to the page, which must outlive them. Building or chaining them does not touch the browser; only
 * the action methods call the page, passing path and query whole. The same parts are also put into
 * Korean words for messages.
 */
#include "automation.h"

#include <exception>
#include <utility>

#include <QStringList>

#include "console/korean_particle.h"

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
    // Backslashes go first: done second, that step would also double the ones just put before
    // quotes. The text a"b gives "a\"b".
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString regex_literal(const QString &source, const QString &flags)
{
    // For reading only: the source is not escaped, so a slash in it stays bare.
    return QLatin1Char('/') + source + QLatin1Char('/') + flags;
}

QString exactly(const QString &text, bool exact)
{
    return exact ? text + QStringLiteral("(정확히)") : text;
}

// The accessible roles under the names the operator knows them by.
QString role_name(const QString &role)
{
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
        // The ids are ASCII and can be compared as Latin-1, while the Korean names need decoding
        // from UTF-8.
        if (role == QLatin1String(id))
            return QString::fromUtf8(name);
    }
    // A role without an entry is shown by its own id, so the message still tells which one was
    // meant.
    return QStringLiteral("역할 ") + role;
}

QString describe_part(const QueryPart &part)
{
    switch (part.kind) {
    case QueryPart::Kind::Css:
        return QStringLiteral("요소 ") + part.value;
    case QueryPart::Kind::Role:
        // has_name decides, not an empty name: a role asked for with the name "" is still
        // described with its quotes.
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
    // The switch has no default, so that a compiler can warn about a kind without a case; this
    // return serves a value that matched none.
    return {};
}

// The name in `frame[name="work"]` or `iframe[name=work]`, else nothing. Read by hand: this runs in
// every printer's thread, and a regular expression's per-thread JIT stack takes the MinGW build down
// when such a thread ends.
QString frame_owner_name(const QString &css)
{
    QStringView rest(css);
    // Drops the one letter by which iframe differs, so that a single prefix test serves both.
    if (rest.startsWith(u'i'))
        rest = rest.sliced(1);
    if (!rest.startsWith(u"frame[name=") || !rest.endsWith(u']'))
        return {};
    // The prefix has 11 characters and the closing bracket is one more. `frame[name="work"]` has
    // 18, so the 6 from position 11 are kept: "work" with its quotes. The prefix does not end in a
    // bracket, so both tests passing means at least 12 characters and no negative length.
    rest = rest.sliced(11, rest.size() - 12);
    // Without the size test a lone quote would count as its own partner.
    if (rest.size() >= 2 && (rest.front() == u'"' || rest.front() == u'\'') && rest.back() == rest.front())
        rest = rest.sliced(1, rest.size() - 2);
    // A quote or bracket still inside means a longer selector: `frame[name=a][title=b]` leaves
    // `a][title=b`, which is no name.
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
    // Only an owner of a single part is shown by name alone; with more parts that would hide where
    // the frame is looked for.
    if (parts.size() == 1) {
        const QueryPart &part = parts.front();
        if (part.kind == QueryPart::Kind::Css) {
            if (const QString name = frame_owner_name(part.value); !name.isEmpty())
                return quoted(name) + QStringLiteral(" 프레임");
        }
        // An exact title takes the general form below, which shows that the match is exact.
        if (part.kind == QueryPart::Kind::Title && !part.exact)
            return quoted(part.value) + QStringLiteral(" 프레임");
    }
    return QLatin1Char('(') + owner.description() + QStringLiteral(")의 프레임");
}

} // namespace

// The base class gets the text as UTF-8 for code that knows only what(); m_message keeps it as a
// QString, so Qt code needs no conversion back.
AutomationError::AutomationError(const QString &message, FailureFacts facts)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_facts(std::move(facts))
{ }

// A type of its own lets code that tolerates other failures pass this one on, as
// Page::fill_and_leave does.
BrowserGone::BrowserGone(Cause cause, const QString &message, FailureFacts facts)
    : AutomationError(message, std::move(facts))
    , m_cause(cause)
{ }

ElementQuery ElementQuery::css(const QString &selector)
{
    ElementQuery query;
    query.m_parts.push_back(make_part(QueryPart::Kind::Css, selector));
    return query;
}

ElementQuery ElementQuery::role(const QString &role)
{
    ElementQuery query;
    query.m_parts.push_back(make_part(QueryPart::Kind::Role, role));
    return query;
}

// Marks the part as named even when `name` is empty, unlike the overload that takes the role
// alone.
ElementQuery ElementQuery::role(const QString &role, const QString &name, bool exact)
{
    QueryPart part = make_part(QueryPart::Kind::Role, role, exact);
    part.name = name;
    part.has_name = true;
    ElementQuery query;
    query.m_parts.push_back(part);
    return query;
}

// The pattern goes into the field that otherwise holds a plain name, so name_is_regex has to be
// set with it, or it would be taken literally.
ElementQuery ElementQuery::role_regex(const QString &role, const QString &pattern, const QString &flags)
{
    QueryPart part = make_part(QueryPart::Kind::Role, role);
    part.name = pattern;
    part.flags = flags;
    part.has_name = true;
    part.name_is_regex = true;
    ElementQuery query;
    query.m_parts.push_back(part);
    return query;
}

ElementQuery ElementQuery::text(const QString &text, bool exact)
{
    ElementQuery query;
    query.m_parts.push_back(make_part(QueryPart::Kind::Text, text, exact));
    return query;
}

// A text pattern has its own kind and sits in `value`, whereas a role keeps its kind and marks its
// name as a pattern.
ElementQuery ElementQuery::text_regex(const QString &pattern, const QString &flags)
{
    QueryPart part = make_part(QueryPart::Kind::TextRegex, pattern);
    part.flags = flags;
    ElementQuery query;
    query.m_parts.push_back(part);
    return query;
}

ElementQuery ElementQuery::title(const QString &title, bool exact)
{
    ElementQuery query;
    query.m_parts.push_back(make_part(QueryPart::Kind::Title, title, exact));
    return query;
}

ElementQuery ElementQuery::title_regex(const QString &pattern, const QString &flags)
{
    QueryPart part = make_part(QueryPart::Kind::TitleRegex, pattern);
    part.flags = flags;
    ElementQuery query;
    query.m_parts.push_back(part);
    return query;
}

// Puts the inner parts after this query's own and leaves both queries as they were:
// css("form").within(text("OK")) holds a Css part, then a Text part.
ElementQuery ElementQuery::within(const ElementQuery &inner) const
{
    ElementQuery chained = *this;
    chained.m_parts.insert(chained.m_parts.end(), inner.m_parts.begin(), inner.m_parts.end());
    return chained;
}

// Adds its part at the end, so the place in the chain counts: a.within(b).first() has it after
// both, a.first().within(b) between them.
ElementQuery ElementQuery::first() const
{
    ElementQuery narrowed = *this;
    narrowed.m_parts.push_back(make_part(QueryPart::Kind::First, QString()));
    return narrowed;
}

// Reads from the outermost part inwards: css("form").within(role("button")).first() gives "요소 form
// 안의 버튼 중 첫 번째".
QString ElementQuery::description() const
{
    QString text;
    for (const QueryPart &part : m_parts) {
        // First qualifies what stands before it and is no element of its own, so it gets a space
        // instead of the word for "inside".
        if (part.kind == QueryPart::Kind::First)
            text += QLatin1Char(' ') + describe_part(part);
        else
            text += (text.isEmpty() ? QString() : QStringLiteral(" 안의 ")) + describe_part(part);
    }
    return text;
}

// Returns a longer copy, so several child frames can be reached from one parent path.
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
    // The top document is left unsaid: a description that names no frame means the page itself.
    if (frame.is_top())
        return query.description();
    return frame.description() + QStringLiteral("의 ") + query.description();
}

QString ElementCondition::description() const
{
    // Both forms of the subject particle are handed over because the right one depends on how the
    // description ends.
    const QString text
        = with_particle(visible.description(), QStringLiteral("이"), QStringLiteral("가")) + QStringLiteral(" 보임");
    if (none_visible.empty())
        return text;
    QStringList others;
    for (const ElementQuery &query : none_visible)
        others << query.description();
    return text + QStringLiteral(", 보이지 않음: ") + others.join(QStringLiteral(", "));
}

// Keeps a pointer to a page it does not own; path and query are its own copies.
Locator::Locator(Page &page, FramePath frame, ElementQuery query)
    : m_page(&page)
    , m_frame(std::move(frame))
    , m_query(std::move(query))
{ }

Locator Locator::locator(const QString &css) const
{
    return within(ElementQuery::css(css));
}

Locator Locator::get_by_role(const QString &role, const QString &name, bool exact) const
{
    return within(ElementQuery::role(role, name, exact));
}

Locator Locator::get_by_text(const QString &text, bool exact) const
{
    return within(ElementQuery::text(text, exact));
}

// Narrowing gives a new Locator with the same page and frame path, so this one can be used again
// as a starting point.
Locator Locator::within(const ElementQuery &inner) const
{
    return Locator(*m_page, m_frame, m_query.within(inner));
}

Locator Locator::first() const
{
    return Locator(*m_page, m_frame, m_query.first());
}

// No found element is kept between calls: this action, like the others below, sends the whole path
// and query to the page again.
void Locator::click(TimeoutMs timeout_ms) const
{
    m_page->click(m_frame, m_query, timeout_ms);
}

ClickOutcome Locator::click_unless(const ElementCondition &unless, TimeoutMs timeout_ms) const
{
    return m_page->click_unless(m_frame, m_query, unless, timeout_ms);
}

void Locator::fill(const QString &value, TimeoutMs timeout_ms) const
{
    m_page->fill(m_frame, m_query, value, timeout_ms);
}

QString Locator::fill_and_leave(const QString &value, const QString &key, TimeoutMs timeout_ms) const
{
    return m_page->fill_and_leave(m_frame, m_query, value, key, timeout_ms);
}

void Locator::check(TimeoutMs timeout_ms) const
{
    m_page->check(m_frame, m_query, timeout_ms);
}

void Locator::wait_for(TimeoutMs timeout_ms) const
{
    m_page->wait_for(m_frame, m_query, timeout_ms);
}

void Locator::wait_until_visible(TimeoutMs timeout_ms) const
{
    m_page->wait_until_visible(m_frame, m_query, timeout_ms);
}

QString Locator::input_value(TimeoutMs timeout_ms) const
{
    return m_page->input_value(m_frame, m_query, timeout_ms);
}

QString Locator::description() const
{
    return describe_target(m_frame, m_query);
}

FrameLocator::FrameLocator(Page &page, FramePath path)
    : m_page(&page)
    , m_path(std::move(path))
{ }

Locator FrameLocator::locator(const QString &css) const
{
    return query(ElementQuery::css(css));
}

Locator FrameLocator::get_by_role(const QString &role, const QString &name, bool exact) const
{
    return query(ElementQuery::role(role, name, exact));
}

Locator FrameLocator::get_by_text(const QString &text, bool exact) const
{
    return query(ElementQuery::text(text, exact));
}

Locator FrameLocator::get_by_text_regex(const QString &pattern, const QString &flags) const
{
    return query(ElementQuery::text_regex(pattern, flags));
}

// The other getters of this class end here, where the frame path is copied into the Locator.
Locator FrameLocator::query(const ElementQuery &query) const
{
    return Locator(*m_page, m_path, query);
}

// Goes one frame deeper: `owner` is looked for inside the innermost frame of the path so far.
FrameLocator FrameLocator::frame_locator(const ElementQuery &owner) const
{
    return FrameLocator(*m_page, m_path.child(owner));
}

FrameLocator FrameLocator::frame_locator(const QString &css) const
{
    return frame_locator(ElementQuery::css(css));
}

// Returns the value read back after the key press, so the caller can compare it with what was
// entered. A failed fill throws; after it a failed press is ignored and a failed read gives an
// empty string, while BrowserGone passes through from any step. Each of the three calls gets the
// full timeout, so together they may take about three times timeout_ms.
QString Page::fill_and_leave(
    const FramePath &frame, const ElementQuery &query, const QString &value, const QString &key, TimeoutMs timeout_ms)
{
    fill(frame, query, value, timeout_ms);
    // BrowserGone is caught first because it derives from std::exception too; in the other order
    // the loss of the browser would be swallowed.
    try {
        press(key, timeout_ms);
    } catch (const BrowserGone &) {
        throw;
    } catch (const std::exception &) { }
    try {
        return input_value(frame, query, timeout_ms);
    } catch (const BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        // An empty result therefore means either a blank field or one that could not be read.
        return {};
    }
}

Locator Page::locator(const QString &css)
{
    return query(ElementQuery::css(css));
}

Locator Page::get_by_role(const QString &role, const QString &name, bool exact)
{
    return query(ElementQuery::role(role, name, exact));
}

Locator Page::get_by_text(const QString &text, bool exact)
{
    return query(ElementQuery::text(text, exact));
}

// The empty path stands for the top document; elements inside frames are reached through
// frame_locator.
Locator Page::query(const ElementQuery &query)
{
    return Locator(*this, FramePath {}, query);
}

// Starts a path of one owner, itself looked for in the top document.
FrameLocator Page::frame_locator(const ElementQuery &owner)
{
    return FrameLocator(*this, FramePath {}.child(owner));
}

FrameLocator Page::frame_locator(const QString &css)
{
    return frame_locator(ElementQuery::css(css));
}

} // namespace tavelin::automation
