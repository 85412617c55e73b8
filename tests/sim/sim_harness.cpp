/*
 * Drives a console simulator over loopback HTTP the way a browser would and reports what came
 * back. The constructor starts the server and points a client at its port. Requests then go
 * through get and post, which send the stored session cookie and pick up a new one from the reply,
 * so a session carries on from sign-in into the wizard. State queries bypass that cookie. The free
 * functions work on returned markup with regular expressions and need no harness.
 */
#include "sim_harness.h"

#include <regex>

#include <QJsonArray>
#include <QJsonDocument>

#include "console-sim/console_paths.h"

namespace tavelin::sim::test {

namespace {

// Markup between tags, without the tags; scripts and the head carry no page text.
std::string strip_tags(const std::string &markup)
{
    static const std::regex tag("<[^>]*>");
    return std::regex_replace(markup, tag, "");
}

std::string without_scripts_and_head(const std::string &page)
{
    // [\s\S] also matches line breaks, which a dot would not, and the lazy *? stops at the nearest
    // closing tag, so content between two scripts survives.
    static const std::regex hidden("<script[^>]*>[\\s\\S]*?</script>|<head>[\\s\\S]*?</head>");
    return std::regex_replace(page, hidden, "");
}

int count_matches(const std::string &page, const std::regex &element, const std::string &needle, int group)
{
    // The regex iterators point into this string, so it has to outlive the loop.
    const std::string visible = without_scripts_and_head(page);
    int count = 0;
    for (auto it = std::sregex_iterator(visible.begin(), visible.end(), element); it != std::sregex_iterator(); ++it)
        count += strip_tags((*it)[group].str()).find(needle) != std::string::npos ? 1 : 0;
    return count;
}

} // namespace

SimOptions default_options()
{
    SimOptions options;
    options.step_delay_ms = 0;
    return options;
}

// Members initialise in declaration order: the server must be started before its port is known,
// and the client needs that port.
SimHarness::SimHarness(SimOptions options)
    : server_(std::move(options))
    , port_(server_.start())
    , client_(std::make_unique<httplib::Client>("127.0.0.1", port_))
{
    client_->set_connection_timeout(5);
    client_->set_read_timeout(10);
}

httplib::Headers SimHarness::headers() const
{
    if (cookie_.empty())
        return {};
    return { { "Cookie", std::string(paths::session_cookie) + "=" + cookie_ } };
}

void SimHarness::keep_cookie(const httplib::Result &result)
{
    if (!result)
        return;
    const std::string set_cookie = result->get_header_value("Set-Cookie");
    const std::string prefix = std::string(paths::session_cookie) + "=";
    // Were the cookie named sid, "sid=abc; Path=/" would have a prefix of 4 and a semicolon at 7,
    // giving 3 characters, "abc". With no semicolon the count is huge and substr stops at the end
    // of the string. A reply without this cookie leaves the old value in place.
    if (set_cookie.starts_with(prefix))
        cookie_ = set_cookie.substr(prefix.size(), set_cookie.find(';') - prefix.size());
}

httplib::Result SimHarness::get(const std::string &path)
{
    auto result = client_->Get(path, headers());
    keep_cookie(result);
    return result;
}

httplib::Result SimHarness::post(const std::string &path, const httplib::Params &form)
{
    auto result = client_->Post(path, headers(), form);
    keep_cookie(result);
    return result;
}

std::string SimHarness::page(const std::string &path)
{
    const auto result = get(path);
    // A failed load becomes readable text rather than an error, so a later text check fails with
    // the path in view.
    if (!result || result->status != 200)
        return "(no page: " + path + ")";
    return result->body;
}

bool SimHarness::sign_in(const std::string &id, const std::string &password)
{
    const auto result = post(paths::login, { { "userid_work", id }, { "password_work", password } });
    return result && result->status == 303 && result->get_header_value("Location") == paths::main_frame;
}

WizardWalk SimHarness::register_entry(const SimEntry &entry)
{
    WizardWalk walk;
    auto result = get(paths::wizard_start);
    // A redirect back to the wizard means another step is waiting; any other reply, or a failed
    // request, ends the walk. The limit of 10 stops a wizard that keeps redirecting.
    while (result && result->status == 303 && result->get_header_value("Location") == paths::wizard
        && walk.steps.size() < 10) {
        const std::string form = page(paths::wizard);
        const std::string step = step_of(form);
        walk.steps.push_back(step);
        httplib::Params fields { { "wizardStep", step } };
        if (step == "type")
            fields.emplace("destType", "folder");
        if (step == "name")
            fields.emplace("entryNameIn", entry.name);
        if (step == "protocol") {
            fields.emplace("folderProtocolIn", "ftp");
            fields.emplace("folderPortNoIn", entry.port);
            fields.emplace("folderServerNameIn", entry.server);
            fields.emplace("folderAuthUserNameIn", entry.account);
            fields.emplace("wk_folderPasswordIn", entry.password);
            fields.emplace("wk_folderPasswordConfirmIn", entry.confirmation);
        }
        if (step == "extra")
            fields.emplace("entryDisplayPriorityIn", "5");
        result = post(paths::wizard, fields);
        // Read after the post, so entry_counts[i] belongs to steps[i]; the query leaves result
        // untouched for the loop condition.
        walk.entry_counts.push_back(static_cast<int>(entries().size()));
    }
    if (result) {
        walk.last_status = result->status;
        walk.last_page = result->body;
        walk.completed = result->status == 303
            && result->get_header_value("Location") == std::string(paths::address_book) + "?from=wizard";
    }
    return walk;
}

QJsonObject SimHarness::state()
{
    // Calls the client directly, so the session cookie is neither sent nor replaced. Failure
    // yields an empty object, which entries() turns into an empty list.
    const auto result = client_->Get(paths::sim_state);
    if (!result || result->status != 200)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
}

std::vector<SimEntry> SimHarness::entries()
{
    std::vector<SimEntry> entries;
    for (const auto &value : state().value(QLatin1StringView("entries")).toArray()) {
        const QJsonObject entry = value.toObject();
        const auto text = [&](const char *key) { return entry.value(QLatin1StringView(key)).toString().toStdString(); };
        // Values are positional, so their order must follow SimEntry; a missing or non-string
        // field becomes an empty string.
        entries.push_back(SimEntry { text("name"), text("protocol"), text("port"), text("server"), text("account"),
            text("password"), text("confirmation") });
    }
    return entries;
}

int number(const QJsonObject &object, const char *key)
{
    // -1 marks a key that is missing or not a whole number, keeping it distinct from a real 0.
    return object.value(QLatin1StringView(key)).toInt(-1);
}

std::string step_of(const std::string &page)
{
    // Relies on name directly preceding value, both in double quotes; without a match the step is
    // empty.
    static const std::regex step("name=\"wizardStep\" value=\"([a-z]+)\"");
    std::smatch match;
    return std::regex_search(page, match, step) ? match[1].str() : std::string();
}

int links_named(const std::string &page, const std::string &needle)
{
    static const std::regex link("<a\\s[^>]*href=[^>]*>([\\s\\S]*?)</a>");
    return count_matches(page, link, needle, 1);
}

int buttons_named(const std::string &page, const std::string &needle)
{
    static const std::regex button(
        "<button[^>]*>([\\s\\S]*?)</button>|<input[^>]*type=\"(?:submit|button)\"[^>]*value=\"([^\"]*)\"");
    // A match fills group 1 for a button element or group 2 for an input, and the other stays
    // empty, so a non-empty needle is counted once per button.
    return count_matches(page, button, needle, 1) + count_matches(page, button, needle, 2);
}

int texts_containing(const std::string &page, const std::string &needle)
{
    // Leaf text between two tags: each match is the own text of exactly one element.
    static const std::regex text(">([^<]+)<");
    // Inline tags split text here: "Add <b>new</b>" gives "Add " and "new", so "Add new" is not
    // found, whereas links_named joins them.
    return count_matches(page, text, needle, 1);
}

} // namespace tavelin::sim::test
