/*
 * Runs a table of selector cases, read from a JSON file, against fixture pages in one shared
 * browser. Each case names a page, a query written as a chain of parts, and the ids expected in
 * order. The chain is built into an ElementQuery, the page reports the match count and a preview
 * for each match, and the ids are looked up in the previews. A failing case is printed with its
 * query and both lists, and the run goes on with the next one.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include "selector_browser.h"

using tavelin::automation::ElementQuery;
using tavelin::automation::FramePath;

namespace {

// ["role", "button", {"name": "Save", "exact": true}] and friends, as written in matching_cases.json.
ElementQuery part_query(const QJsonArray &part)
{
    // Reading past the end of a QJsonArray gives an undefined value, which converts to an empty
    // object. A part without options therefore means not exact and no flags.
    const QString kind = part.at(0).toString();
    const QString value = part.at(1).toString();
    const QJsonObject options = part.at(2).toObject();
    const bool exact = options.value(u"exact").toBool();
    const QString flags = options.value(u"flags").toString();
    if (kind == u"css")
        return ElementQuery::css(value);
    // A missing name and an empty name are different queries, so the key itself is tested and not
    // its value. With a name, `regex` decides whether it is a pattern, where `flags` applies, or
    // text, where `exact` applies.
    if (kind == u"role") {
        if (!options.contains(u"name"))
            return ElementQuery::role(value);
        const QString name = options.value(u"name").toString();
        return options.value(u"regex").toBool() ? ElementQuery::role_regex(value, name, flags)
                                                : ElementQuery::role(value, name, exact);
    }
    if (kind == u"text")
        return ElementQuery::text(value, exact);
    if (kind == u"text_regex")
        return ElementQuery::text_regex(value, flags);
    if (kind == u"title")
        return ElementQuery::title(value, exact);
    if (kind == u"title_regex")
        return ElementQuery::title_regex(value, flags);
    // This only records the failure, and the function still has to return a query, so the case
    // goes on with one that matches every element.
    ADD_FAILURE() << "unknown part kind " << kind.toStdString();
    return ElementQuery::css(QStringLiteral("*"));
}

// Folds the parts from left to right, so each one searches inside the matches of the chain before
// it. [["css", "#names"], ["role", "textbox"], ["first"]] becomes css.within(role).first(). The
// list must not be empty and must not open with "first", because both uses dereference the query
// built so far.
ElementQuery chain_query(const QJsonArray &parts)
{
    std::optional<ElementQuery> query;
    for (const QJsonValue &value : parts) {
        const QJsonArray part = value.toArray();
        if (part.at(0).toString() == u"first")
            query = query->first();
        else
            query = query ? query->within(part_query(part)) : part_query(part);
    }
    return *query;
}

// A file that cannot be opened or parsed gives an empty array, which the size assertion in the
// test turns into a failure instead of a run with no cases.
QJsonArray load_cases()
{
    QFile file(QStringLiteral(TAVELIN_SELECTOR_CASES));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// A preview names its element by the id attribute the fixture pages give every matched element.
bool previews_match(const QStringList &previews, const QStringList &ids)
{
    // Comparing the sizes first keeps `previews[i]` in range below.
    if (previews.size() != ids.size())
        return false;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // The leading blank and the closing quote make this a whole-attribute match: the id "save"
        // is not found in a preview with id="save-all", nor in an attribute whose name merely ends
        // in "id".
        if (!previews[i].contains(QStringLiteral(" id=\"%1\"").arg(ids[i])))
            return false;
    }
    return true;
}

} // namespace

TEST(SelectorMatching, CasesFromTheTable)
{
    if (!tavelin::test::SelectorBrowser::available())
        GTEST_SKIP() << "chromium is not installed";
    const QJsonArray cases = load_cases();
    ASSERT_GT(cases.size(), 0);
    tavelin::test::SelectorBrowser browser;
    QString open_page;
    for (const QJsonValue &entry : cases) {
        const QJsonObject c = entry.toObject();
        const QString page = c.value(u"page").toString();
        // Consecutive cases on the same page share one load, so the table runs faster when it is
        // grouped by page. The cases must leave the page unchanged for this to hold.
        if (page != open_page) {
            browser.open(page);
            open_page = page;
        }
        QStringList expected;
        for (const QJsonValue &id : c.value(u"expect").toArray())
            expected << id.toString();
        const ElementQuery query = chain_query(c.value(u"query").toArray());
        const auto summary = browser.page().query_summary(FramePath {}, query, 5000);
        const int expected_count = static_cast<int>(expected.size());
        EXPECT_TRUE(summary.count == expected_count && previews_match(summary.previews, expected))
            << c.value(u"case").toString().toStdString() << "\n  query: " << query.description().toStdString()
            << "\n  expected ids: " << expected.join(u", ").toStdString() << "\n  got " << summary.count << ": "
            << summary.previews.join(u" | ").toStdString();
    }
}
