#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "console/failure_facts.h"

// The browser-automation facility the console logic is written against, synchronous throughout: a
// facility scope launches browsers, a browser opens contexts, a context opens pages, and element
// queries are plain values that are resolved anew on every action.
namespace tavelin::automation {

// Limit of one wait or action in whole milliseconds; no value means the facility's default.
using TimeoutMs = std::optional<int>;

// General automation failure. The message is the facility's own text for people, its first line a
// Korean sentence for the operator; the facts are what it is worded from.
class AutomationError : public std::runtime_error
{
public:
    explicit AutomationError(const QString &message, FailureFacts facts = {});
    QString message() const { return m_message; }
    const FailureFacts &facts() const { return m_facts; }

private:
    QString m_message;
    FailureFacts m_facts;
};

// A wait or an action did not succeed within its limit.
class AutomationTimeout : public AutomationError
{
public:
    using AutomationError::AutomationError;
};

// The browser or its page is gone: the connection to the browser closed, or the page's renderer
// crashed. Nothing more can succeed in the run, so no fallback or tolerated step may take it for a
// missing element; it travels up unchanged.
class BrowserGone : public AutomationError
{
public:
    enum class Cause { BrowserClosed, PageCrashed };

    BrowserGone(Cause cause, const QString &message, FailureFacts facts = {});
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// One step of an element query.
struct QueryPart
{
    enum class Kind { Css, Role, Text, TextRegex, Title, TitleRegex, First };

    Kind kind = Kind::Css;
    QString value; // selector, role, text, title or pattern source
    QString name; // role queries: accessible name (or pattern source with name_is_regex)
    QString flags; // regular-expression flags ("i", "u", ...)
    bool exact = false; // exact matching for text, title and role names
    bool has_name = false; // role queries: a name was asked for
    bool name_is_regex = false;

    bool operator==(const QueryPart &) const = default;
};

// An element query as a value: a chain of parts applied from the frame's document downwards.
class ElementQuery final
{
public:
    static ElementQuery css(const QString &selector);
    static ElementQuery role(const QString &role);
    static ElementQuery role(const QString &role, const QString &name, bool exact = false);
    static ElementQuery role_regex(const QString &role, const QString &pattern, const QString &flags = {});
    static ElementQuery text(const QString &text, bool exact = false);
    static ElementQuery text_regex(const QString &pattern, const QString &flags = {});
    static ElementQuery title(const QString &title, bool exact = false);
    static ElementQuery title_regex(const QString &pattern, const QString &flags = {});

    // The elements `inner` finds inside the elements this query finds.
    ElementQuery within(const ElementQuery &inner) const;
    ElementQuery first() const;

    const std::vector<QueryPart> &parts() const { return m_parts; }
    // In the facility's notation, a phrase that reads in a Korean sentence: 링크 "새로 고침",
    // 요소 #form_STEP 안의 텍스트 "폴더 수신처", 버튼 "다음" 중 첫 번째
    QString description() const;

    bool operator==(const ElementQuery &) const = default;

private:
    std::vector<QueryPart> m_parts;
};

// The frame reached through a chain of frame-owner elements from the page's main frame; empty
// means the top document. Resolved anew on every use, so it survives reloads.
struct FramePath
{
    std::vector<ElementQuery> owners;

    bool is_top() const { return owners.empty(); }
    FramePath child(const ElementQuery &owner) const;
    // e.g. "work" 프레임, or "머리글 영역" 프레임 안의 "menu" 프레임; empty for the top document
    QString description() const;

    bool operator==(const FramePath &) const = default;
};

// The frame and the query in one phrase: "work" 프레임의 링크 "장치 관리"
QString describe_target(const FramePath &frame, const ElementQuery &query);

// What a frame shows: `visible` has a visible match there and no query of `none_visible` has one.
// Unlike the target of an action it is not strict: any visible match counts.
struct ElementCondition
{
    ElementQuery visible;
    std::vector<ElementQuery> none_visible;

    // e.g. 링크 "사용자 추가"가 보임, 보이지 않음: 요소 #form_STEP, 텍스트 "처리 중"
    QString description() const;

    bool operator==(const ElementCondition &) const = default;
};

// How a click that may be unnecessary ended.
enum class ClickOutcome { Clicked, NotNeeded };

enum class LoadState { DomContentLoaded, Load };

class Page;

// A failure picture: `png` is empty when none was taken, and `secret_in_view` says that a secret
// showed where no mask could hold it.
struct Screenshot
{
    QByteArray png;
    bool secret_in_view = false;
};

// A query bound to a page and a frame: what actions and reads are performed on.
class Locator final
{
public:
    Locator(Page &page, FramePath frame, ElementQuery query);

    Locator locator(const QString &css) const;
    Locator get_by_role(const QString &role, const QString &name, bool exact = false) const;
    Locator get_by_text(const QString &text, bool exact = false) const;
    Locator within(const ElementQuery &inner) const;
    Locator first() const;

    void click(TimeoutMs timeout_ms = {}) const;
    ClickOutcome click_unless(const ElementCondition &unless, TimeoutMs timeout_ms = {}) const;
    void fill(const QString &value, TimeoutMs timeout_ms = {}) const;
    // Page::fill_and_leave on this field.
    QString fill_and_leave(const QString &value, const QString &key, TimeoutMs timeout_ms = {}) const;
    void check(TimeoutMs timeout_ms = {}) const;
    void wait_for(TimeoutMs timeout_ms = {}) const; // waits until visible
    void wait_until_visible(TimeoutMs timeout_ms = {}) const;
    QString input_value(TimeoutMs timeout_ms = {}) const;

    Page &page() const { return *m_page; }
    const FramePath &frame() const { return m_frame; }
    const ElementQuery &query() const { return m_query; }
    // The frame and the query: "work" 프레임의 링크 "장치 관리"
    QString description() const;

private:
    Page *m_page;
    FramePath m_frame;
    ElementQuery m_query;
};

// The content of a frame element, named by a query for that element.
class FrameLocator final
{
public:
    FrameLocator(Page &page, FramePath path);

    Locator locator(const QString &css) const;
    Locator get_by_role(const QString &role, const QString &name, bool exact = false) const;
    Locator get_by_text(const QString &text, bool exact = false) const;
    Locator get_by_text_regex(const QString &pattern, const QString &flags = {}) const;
    Locator query(const ElementQuery &query) const;
    FrameLocator frame_locator(const ElementQuery &owner) const;
    FrameLocator frame_locator(const QString &css) const;

    Page &page() const { return *m_page; }
    const FramePath &path() const { return m_path; }

private:
    Page *m_page;
    FramePath m_path;
};

// A JavaScript dialog (alert, confirm, prompt, beforeunload) that a page or one of its frames opened.
class Dialog
{
public:
    virtual ~Dialog() = default;
    virtual QString type() const = 0;
    virtual QString message() const = 0;
    virtual QString default_value() const = 0;
    virtual void dismiss() = 0;
    virtual void accept(const QString &prompt_text = {}) = 0;
};

using DialogHandler = std::function<void(Dialog &)>;

// One document that a frame of the page showed: every document that commits gets a value of its own,
// greater than that of every document that committed before it; 0 names none.
using DocumentId = std::uint64_t;

// A JavaScript dialog as the page answered it, kept for the run to read once the step in hand is over.
struct AnsweredDialog
{
    QString type; // as the browser names it: "alert", "confirm", "prompt" or "beforeunload"
    QString message;
    bool accepted = false;
    DocumentId document = 0; // the document that opened it; 0 when the page could not tell

    bool operator==(const AnsweredDialog &) const = default;
};

// One browser tab. The actions take the frame and the query explicitly; Locator forwards to them.
class Page
{
public:
    virtual ~Page() = default;

    virtual void on_dialog(DialogHandler handler) = 0;
    // Every dialog the page answered so far, oldest first.
    virtual const std::vector<AnsweredDialog> &answered_dialogs() const = 0;
    // The document the page's top frame shows now, as far as the page has heard.
    virtual DocumentId top_document() const = 0;
    // A value no smaller than that of every document that has committed so far, in any frame.
    virtual DocumentId latest_document() const = 0;
    // Whether a frame of the page still shows `document`: false once another document replaced it or
    // its frame went away.
    virtual bool shows_document(DocumentId document) const = 0;
    virtual void navigate(const QString &url, LoadState state = LoadState::DomContentLoaded, TimeoutMs timeout_ms = {})
        = 0;
    // Key presses go to the focused element, e.g. "Tab" or "Shift+Tab".
    virtual void press(const QString &key, TimeoutMs timeout_ms = {}) = 0;

    virtual void click(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    // A click that is given up, without a click and without a failure, when `unless` holds in the same
    // frame before the element has been found: positive evidence that it will not come. An element
    // found first is clicked exactly as by click(); with neither, the limit fails as there.
    virtual ClickOutcome click_unless(
        const FramePath &frame, const ElementQuery &query, const ElementCondition &unless, TimeoutMs timeout_ms)
        = 0;
    virtual void fill(const FramePath &frame, const ElementQuery &query, const QString &value, TimeoutMs timeout_ms)
        = 0;
    // Fills the field, presses `key` as an operator leaving it would, and returns the value the field
    // then holds: a filled value committed and read back in one call. Raises what fill() raises, and
    // BrowserGone; a key press or a read-back that fails otherwise is not raised, the latter leaves an
    // empty value. By default the three calls one after the other.
    virtual QString fill_and_leave(const FramePath &frame, const ElementQuery &query, const QString &value,
        const QString &key, TimeoutMs timeout_ms);
    virtual void check(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    virtual void wait_for(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    virtual void wait_until_visible(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    virtual QString input_value(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    // A PNG of the visible viewport that shows none of `secrets` in clear; none when that cannot be
    // made sure of, or the capture does not succeed within timeout_ms. Never raises; a facility
    // without captures returns nothing.
    virtual Screenshot screenshot(const QStringList & /*secrets*/, int /*timeout_ms*/) noexcept { return {}; }

    virtual void close() = 0;

    Locator locator(const QString &css);
    Locator get_by_role(const QString &role, const QString &name, bool exact = false);
    Locator get_by_text(const QString &text, bool exact = false);
    Locator query(const ElementQuery &query);
    FrameLocator frame_locator(const ElementQuery &owner);
    FrameLocator frame_locator(const QString &css);
};

// Contexts, pages and browsers are owned by the facility and stay valid until it stops.
class BrowserContext
{
public:
    virtual ~BrowserContext() = default;
    virtual Page &new_page() = 0;
    virtual void close() = 0;
};

class Browser
{
public:
    virtual ~Browser() = default;
    virtual BrowserContext &new_context() = 0;
    virtual void close() = 0;
};

// The facility scope. Stopping it, and destroying it on any way out, ends every browser it launched.
class Automation
{
public:
    virtual ~Automation() = default;
    virtual Browser &launch(const QString &executable_path, bool headless) = 0;
    virtual void stop() noexcept = 0;
};

} // namespace tavelin::automation
