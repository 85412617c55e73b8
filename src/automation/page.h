#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "automation/automation_error.h"
#include "automation/element_query.h"

namespace tavelin::automation {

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

// An element query in a frame of a page, found anew on every action and read: what they are performed on.
class ElementReference final
{
public:
    ElementReference(Page &page, FramePath frame, ElementQuery query);

    ElementReference css(const QString &selector) const;
    ElementReference role(const QString &role, const QString &name, bool exact = false) const;
    ElementReference text(const QString &text, bool exact = false) const;
    ElementReference within(const ElementQuery &inner) const;
    ElementReference first() const;

    void click(TimeoutMs timeout_ms = {}) const;
    ClickOutcome click_unless(const ElementCondition &unless, TimeoutMs timeout_ms = {}) const;
    void fill(const QString &value, TimeoutMs timeout_ms = {}) const;
    // Page::fill_and_leave on this field.
    QString fill_and_leave(const QString &value, const QString &key, TimeoutMs timeout_ms = {}) const;
    void check(TimeoutMs timeout_ms = {}) const;
    void wait_for_element(TimeoutMs timeout_ms = {}) const; // waits until visible
    void wait_until_visible(TimeoutMs timeout_ms = {}) const;
    QString read_input_value(TimeoutMs timeout_ms = {}) const;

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

// A frame reference: the content of a frame element, named by a query for that element and found anew
// on every use, so that it outlives reloads.
class FrameReference final
{
public:
    FrameReference(Page &page, FramePath path);

    ElementReference css(const QString &selector) const;
    ElementReference role(const QString &role, const QString &name, bool exact = false) const;
    ElementReference text(const QString &text, bool exact = false) const;
    ElementReference text_regex(const QString &pattern, const QString &flags = {}) const;
    ElementReference query(const ElementQuery &query) const;
    FrameReference frame(const ElementQuery &owner) const;
    FrameReference frame(const QString &selector) const;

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

// One browser tab. The actions take the frame and the query explicitly; ElementReference forwards to them.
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
    virtual void wait_for_element(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    virtual void wait_until_visible(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    virtual QString read_input_value(const FramePath &frame, const ElementQuery &query, TimeoutMs timeout_ms) = 0;
    // A PNG of the visible viewport that shows none of `secrets` in clear; none when that cannot be
    // made sure of, or the capture does not succeed within timeout_ms. Never raises; a facility
    // without captures returns nothing.
    virtual Screenshot screenshot(const QStringList & /*secrets*/, int /*timeout_ms*/) noexcept { return {}; }

    virtual void close() = 0;

    ElementReference css(const QString &selector);
    ElementReference role(const QString &role, const QString &name, bool exact = false);
    ElementReference text(const QString &text, bool exact = false);
    ElementReference query(const ElementQuery &query);
    FrameReference frame(const ElementQuery &owner);
    FrameReference frame(const QString &selector);
};

} // namespace tavelin::automation
