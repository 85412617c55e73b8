/*
 * Builds element and frame references and passes their actions on to a page's virtual methods. A
 * reference holds a page pointer, a frame path and a query; narrowing it gives a new reference and
 * leaves the old one as it was. No element is kept between calls: each action hands path and query
 * to the page again. The one action with logic of its own here is the default fill_and_leave,
 * which chains fill, press and read_input_value.
 */
#include "automation/page.h"

#include <exception>
#include <utility>

namespace tavelin::automation {

// The page is not owned: a reference, and each one derived from it, may be used only while that
// page lives.
ElementReference::ElementReference(Page &page, FramePath frame, ElementQuery query)
    : m_page(&page)
    , m_frame(std::move(frame))
    , m_query(std::move(query))
{ }

ElementReference ElementReference::css(const QString &selector) const
{
    return within(ElementQuery::css(selector));
}

ElementReference ElementReference::role(const QString &role, const QString &name, bool exact) const
{
    return within(ElementQuery::role(role, name, exact));
}

ElementReference ElementReference::text(const QString &text, bool exact) const
{
    return within(ElementQuery::text(text, exact));
}

// css, role and text all narrow through here: page and frame path stay, only the query grows. So
// css("form").text("OK") carries the query css("form").within(text("OK")).
ElementReference ElementReference::within(const ElementQuery &inner) const
{
    return ElementReference(*m_page, m_frame, m_query.within(inner));
}

ElementReference ElementReference::first() const
{
    return ElementReference(*m_page, m_frame, m_query.first());
}

void ElementReference::click(TimeoutMs timeout_ms) const
{
    m_page->click(m_frame, m_query, timeout_ms);
}

ClickOutcome ElementReference::click_unless(const ElementCondition &unless, TimeoutMs timeout_ms) const
{
    return m_page->click_unless(m_frame, m_query, unless, timeout_ms);
}

void ElementReference::fill(const QString &value, TimeoutMs timeout_ms) const
{
    m_page->fill(m_frame, m_query, value, timeout_ms);
}

QString ElementReference::fill_and_leave(const QString &value, const QString &key, TimeoutMs timeout_ms) const
{
    return m_page->fill_and_leave(m_frame, m_query, value, key, timeout_ms);
}

void ElementReference::check(TimeoutMs timeout_ms) const
{
    m_page->check(m_frame, m_query, timeout_ms);
}

void ElementReference::wait_for_element(TimeoutMs timeout_ms) const
{
    m_page->wait_for_element(m_frame, m_query, timeout_ms);
}

void ElementReference::wait_until_visible(TimeoutMs timeout_ms) const
{
    m_page->wait_until_visible(m_frame, m_query, timeout_ms);
}

QString ElementReference::read_input_value(TimeoutMs timeout_ms) const
{
    return m_page->read_input_value(m_frame, m_query, timeout_ms);
}

QString ElementReference::description() const
{
    return describe_target(m_frame, m_query);
}

FrameReference::FrameReference(Page &page, FramePath path)
    : m_page(&page)
    , m_path(std::move(path))
{ }

ElementReference FrameReference::css(const QString &selector) const
{
    return query(ElementQuery::css(selector));
}

ElementReference FrameReference::role(const QString &role, const QString &name, bool exact) const
{
    return query(ElementQuery::role(role, name, exact));
}

ElementReference FrameReference::text(const QString &text, bool exact) const
{
    return query(ElementQuery::text(text, exact));
}

ElementReference FrameReference::text_regex(const QString &pattern, const QString &flags) const
{
    return query(ElementQuery::text_regex(pattern, flags));
}

ElementReference FrameReference::query(const ElementQuery &query) const
{
    return ElementReference(*m_page, m_path, query);
}

// Adds one step below this frame: page.frame("a").frame("b") has a path of two steps, a and then
// b.
FrameReference FrameReference::frame(const ElementQuery &owner) const
{
    return FrameReference(*m_page, m_path.child(owner));
}

FrameReference FrameReference::frame(const QString &selector) const
{
    return frame(ElementQuery::css(selector));
}

// Each of the three calls gets timeout_ms whole, so with a limit of 1000 ms this may wait about
// 3000 ms. A failed fill leaves at once, before the key is pressed.
QString Page::fill_and_leave(
    const FramePath &frame, const ElementQuery &query, const QString &value, const QString &key, TimeoutMs timeout_ms)
{
    fill(frame, query, value, timeout_ms);
    try {
        // The key goes to whatever has the focus, not to the query, so this relies on fill leaving
        // the focus in the field.
        press(key, timeout_ms);
    } catch (const BrowserGone &) {
        throw;
    } catch (const std::exception &) { }
    // Read even after a failed key press: the fill itself went through, and the caller still wants
    // what the field holds.
    try {
        return read_input_value(frame, query, timeout_ms);
    } catch (const BrowserGone &) {
        throw;
    } catch (const std::exception &) {
        // The caller cannot tell this from a field that is really empty.
        return {};
    }
}

ElementReference Page::css(const QString &selector)
{
    return query(ElementQuery::css(selector));
}

ElementReference Page::role(const QString &role, const QString &name, bool exact)
{
    return query(ElementQuery::role(role, name, exact));
}

ElementReference Page::text(const QString &text, bool exact)
{
    return query(ElementQuery::text(text, exact));
}

ElementReference Page::query(const ElementQuery &query)
{
    // An empty path stands for the top document.
    return ElementReference(*this, FramePath {}, query);
}

FrameReference Page::frame(const ElementQuery &owner)
{
    return FrameReference(*this, FramePath {}.child(owner));
}

FrameReference Page::frame(const QString &selector)
{
    return frame(ElementQuery::css(selector));
}

} // namespace tavelin::automation
