#pragma once

#include <vector>

#include <QString>

namespace tavelin::automation {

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
    static ElementQuery of(QueryPart part);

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

} // namespace tavelin::automation
