/*
 * Keeps the console's sessions, wizard drafts, registered entries, request log and counters in
 * memory, and turns them into JSON. A session token is the key to a wizard run: start_session()
 * issues it, start_wizard() attaches a draft to it, and ending the session removes both. reset()
 * brings back the state the constructor leaves.
 */
#include "console-sim/console_state.h"

#include <cstdint>
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tavelin::sim {

namespace {

// Keeps a long demo from growing without bound; tests read far fewer.
constexpr std::size_t max_logged_requests = 20000;

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// Makes 32 hex digits, each from the generator's value modulo 16: remainder 10 gives 'a'. The
// generator is shared by all calls without a lock, so callers must be serialised.
std::string random_token()
{
    static std::random_device device;
    static std::mt19937_64 generator(
        (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device()));
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i)
        token += hex[generator() % 16];
    return token;
}

} // namespace

ConsoleState::ConsoleState(bool demo_signed_in)
    : demo_signed_in_(demo_signed_in)
{
    reset();
}

std::string ConsoleState::start_session()
{
    std::string token = random_token();
    sessions_[token] = Session {};
    return token;
}

bool ConsoleState::has_session(const std::string &token) const
{
    return sessions_.contains(token);
}

bool ConsoleState::end_session(const std::string &token)
{
    return sessions_.erase(token) > 0;
}

// A session for token must exist, since at() throws otherwise. emplace() destroys an earlier
// draft, and the incremented counter numbers the runs 1, 2, 3 across all sessions.
WizardDraft &ConsoleState::start_wizard(const std::string &token)
{
    WizardDraft draft;
    draft.item_number = ++wizards_started_;
    return sessions_.at(token).draft.emplace(std::move(draft));
}

WizardDraft *ConsoleState::draft(const std::string &token)
{
    const auto session = sessions_.find(token);
    if (session == sessions_.end() || !session->second.draft)
        return nullptr;
    return &*session->second.draft;
}

void ConsoleState::drop_wizard(const std::string &token)
{
    const auto session = sessions_.find(token);
    if (session != sessions_.end())
        session->second.draft.reset();
}

void ConsoleState::log_request(const std::string &method, const std::string &path)
{
    // Dropping the oldest half at once keeps the costly erase at the front rare: at 20000 entries,
    // 10000 stay, and the next erase comes 10000 requests later.
    if (requests_.size() >= max_logged_requests)
        requests_.erase(requests_.begin(), requests_.begin() + max_logged_requests / 2);
    requests_.push_back(LoggedRequest { method, path });
}

QByteArray ConsoleState::to_json() const
{
    QJsonArray entries;
    for (const SimEntry &entry : entries_) {
        entries.append(QJsonObject {
            { QStringLiteral("name"), text(entry.name) },
            { QStringLiteral("protocol"), text(entry.protocol) },
            { QStringLiteral("port"), text(entry.port) },
            { QStringLiteral("server"), text(entry.server) },
            { QStringLiteral("account"), text(entry.account) },
            { QStringLiteral("password"), text(entry.password) },
            { QStringLiteral("confirmation"), text(entry.confirmation) },
        });
    }
    QJsonArray requests;
    for (const LoggedRequest &request : requests_)
        requests.append(QJsonObject {
            { QStringLiteral("method"), text(request.method) }, { QStringLiteral("path"), text(request.path) } });

    int open_sessions = 0;
    int open_wizards = 0;
    // A session holds at most one draft, so wizards_open cannot exceed sessions; the demo session
    // counts too.
    for (const auto &[token, session] : sessions_) {
        ++open_sessions;
        open_wizards += session.draft ? 1 : 0;
    }

    const QJsonObject state {
        { QStringLiteral("entries"), entries },
        { QStringLiteral("sign_ins"), sign_ins_ },
        { QStringLiteral("sign_outs"), sign_outs_ },
        { QStringLiteral("failed_sign_ins"), failed_sign_ins_ },
        { QStringLiteral("sessions"), open_sessions },
        { QStringLiteral("wizards_started"), wizards_started_ },
        { QStringLiteral("wizards_open"), open_wizards },
        { QStringLiteral("wizard_rejections"), wizard_rejections_ },
        { QStringLiteral("delayed_pages"), delayed_pages_ },
        { QStringLiteral("requests"), requests },
    };
    return QJsonDocument(state).toJson(QJsonDocument::Indented);
}

// Tokens that browsers still hold stop working, apart from the demo one, which is created again if
// configured. Because wizards_started_ returns to 0, the next run is number 1 again, which is what
// fail_at_item is compared with.
void ConsoleState::reset()
{
    sessions_.clear();
    entries_.clear();
    requests_.clear();
    sign_ins_ = sign_outs_ = failed_sign_ins_ = wizards_started_ = wizard_rejections_ = delayed_pages_ = 0;
    if (demo_signed_in_)
        sessions_[demo_session] = Session {};
}

} // namespace tavelin::sim
