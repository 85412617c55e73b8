/*
 * Plays a printer's web console over HTTP: sign-in, an address book and a step-by-step wizard that
 * adds entries to it. A request first passes a hook that logs and may delay it, then reaches a
 * handler that reads or changes the shared state and answers with a page or a redirect. Handlers
 * that touch the state run under one mutex, since the library calls them from several worker
 * threads. The wizard keeps a draft per session token, and a post either moves it on, shows the
 * same step again with an alert, or turns it into an entry. Binding has to come before serving;
 * start() does both and runs the serving on its own thread.
 */
#include "console-sim/console_sim_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

#include <QString>

#include <httplib.h>

#include "console-sim/console_paths.h"
#include "console-sim/listen_socket_options.h"

namespace tavelin::sim {

namespace {

using httplib::Request;
using httplib::Response;

constexpr const char *loopback = "127.0.0.1";
constexpr const char *html_type = "text/html; charset=utf-8";

// A page goes out as it is: given as a body, the library compresses it for a browser at its slowest
// setting, about 12 ms a page that no console spends.
void send_html(Response &response, std::string body, int status = 200)
{
    response.status = status;
    // An empty page has no bytes for a provider to hand out, so it goes out as a plain body.
    if (body.empty()) {
        response.set_content(body, html_type);
        return;
    }
    // The library calls the provider after this function has returned and may ask for the page in
    // pieces, so the closure shares ownership of the text instead of referring to a local.
    const auto page = std::make_shared<const std::string>(std::move(body));
    response.set_content_provider(
        page->size(), html_type, [page](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            return sink.write(page->data() + offset, length);
        });
}

// 303 makes the browser follow with a GET even after a POST, so reloading the page it lands on
// does not send the form again.
void see_other(Response &response, const std::string &location)
{
    response.set_redirect(location, 303);
}

// Walks the Cookie headers pair by pair; the first match wins. "a=1; consoleSession=x=y" splits at
// the semicolon, loses the blank before the second name and yields "x=y", because only the first
// equals sign separates name from value. A cookie with an empty value gives an empty string, not
// nullopt.
std::optional<std::string> cookie_value(const Request &request, std::string_view name)
{
    for (auto [it, end] = request.headers.equal_range("Cookie"); it != end; ++it) {
        std::string_view rest = it->second;
        while (!rest.empty()) {
            const std::size_t semicolon = rest.find(';');
            std::string_view pair = rest.substr(0, semicolon);
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
            while (!pair.empty() && pair.front() == ' ')
                pair.remove_prefix(1);
            const std::size_t equals = pair.find('=');
            if (equals != std::string_view::npos && pair.substr(0, equals) == name)
                return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

std::string upper_ascii(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

// options_ is declared before pages_ and state_, so it is already filled when their initialisers
// read it; keep that order in the class. The routes capture this, which is one reason the class
// cannot be copied.
ConsoleSimServer::ConsoleSimServer(SimOptions options)
    : options_(std::move(options))
    , pages_(options_)
    , state_(options_.demo_signed_in)
    , http_(std::make_unique<httplib::Server>())
{
    install_routes();
}

// Joining here is required: destroying a std::thread that is still joinable ends the program.
ConsoleSimServer::~ConsoleSimServer()
{
    stop();
}

// Keeps the result in port_ so port() agrees with the return value: the port chosen by the system
// when 0 was configured, the configured one otherwise, or -1 on failure.
int ConsoleSimServer::bind()
{
    if (options_.port == 0)
        port_ = http_->bind_to_any_port(loopback);
    else
        port_ = http_->bind_to_port(loopback, options_.port) ? options_.port : -1;
    return port_;
}

bool ConsoleSimServer::serve()
{
    return http_->listen_after_bind();
}

int ConsoleSimServer::start()
{
    if (bind() < 0)
        return -1;
    thread_ = std::thread([this] { serve(); });
    // stop() is a no-op until the server runs, so do not hand out a server that could not be stopped.
    while (!http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

// Stopping the library's server makes serve() return, which lets the join finish. The joinable
// check covers a server run without start() and a second call. Call it from outside the serving
// thread, which cannot join itself.
void ConsoleSimServer::stop()
{
    http_->stop();
    if (thread_.joinable())
        thread_.join();
}

// The cookie's token wins if the state knows it. Otherwise, with demo_signed_in, the demo session
// stands in, so a browser with no cookie or an outdated one still counts as signed in for as long
// as the state has that session. It takes no lock; callers already hold mutex_.
std::optional<std::string> ConsoleSimServer::session(const Request &request) const
{
    const auto token = cookie_value(request, paths::session_cookie);
    if (token && state_.has_session(*token))
        return token;
    if (options_.demo_signed_in && state_.has_session(ConsoleState::demo_session))
        return std::string(ConsoleState::demo_session);
    return std::nullopt;
}

// On false the 403 reply is already written and token is untouched, so the caller must return
// without writing to the response.
bool ConsoleSimServer::require_session(const Request &request, Response &response, std::string &token)
{
    const auto found = session(request);
    if (!found) {
        send_html(response, pages_.guest_notice(), 403);
        return false;
    }
    token = *found;
    return true;
}

// Trimming applies only with trim_fields and only to names in wizard_field_names(); "  a " then
// becomes "a". A missing parameter reads as an empty string, which the wizard's checks treat like
// a blank input.
std::string ConsoleSimServer::field(const Request &request, const char *name) const
{
    std::string value = request.get_param_value(name);
    const auto &trimmed = wizard_field_names();
    if (options_.trim_fields && std::find(trimmed.begin(), trimmed.end(), name) != trimmed.end())
        value = QString::fromStdString(value).trimmed().toStdString();
    return value;
}

void ConsoleSimServer::install_routes()
{
    // A browser keeps several keep-alive connections open, each holding a worker; leave room for the
    // test's own requests and for --delay-ms sleeping workers.
    http_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    http_->set_socket_options(
        [](socket_t socket) { set_exclusive_listen_options(static_cast<std::uintptr_t>(socket)); });
    // A reply goes out in more than one write; without this, each request after the first on a keep-alive
    // connection waits for the browser's delayed acknowledgement (about 40 ms), a stall no console shows.
    http_->set_tcp_nodelay(true);
    // Stops the browser from answering out of its cache, so revisiting a page reaches the server
    // again and shows the current state.
    http_->set_default_headers({ { "Cache-Control", "no-store" } });

    http_->set_pre_routing_handler([this](const Request &request, Response &) {
        if (!request.path.starts_with("/__sim/")) {
            {
                // The inner scope releases the mutex before the sleep; holding it would make
                // delayed requests wait for one another and block the handlers too.
                const std::lock_guard lock(mutex_);
                state_.log_request(request.method, request.path);
            }
            if (options_.delay_ms > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options_.delay_ms));
        }
        // Unhandled tells the library to carry on with normal routing.
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Wraps a member handler so that mutex_ is held for its whole run. The mutex is not recursive,
    // so neither these handlers nor the helpers they call may lock it again. The page itself is
    // sent after the handler returns, outside the lock.
    const auto bound = [this](void (ConsoleSimServer::*handler)(const Request &, Response &)) {
        return [this, handler](const Request &request, Response &response) {
            const std::lock_guard lock(mutex_);
            (this->*handler)(request, response);
        };
    };

    http_->Get("/", [](const Request &, Response &response) { see_other(response, paths::main_frame); });
    // These pages are built from pages_ alone and never read state_, so they need no lock.
    http_->Get(
        paths::main_frame, [this](const Request &, Response &response) { send_html(response, pages_.main_frame()); });
    http_->Get(paths::frameset_style, [this](const Request &, Response &response) {
        response.set_content(pages_.frameset_style(), "text/css; charset=utf-8");
    });
    http_->Get(paths::header, bound(&ConsoleSimServer::get_header));
    http_->Get(paths::top_page, bound(&ConsoleSimServer::get_top_page));
    http_->Get(paths::auth_form,
        [this](const Request &, Response &response) { send_html(response, pages_.auth_form(false)); });
    http_->Post(paths::login, bound(&ConsoleSimServer::post_login));
    http_->Get(paths::logout, bound(&ConsoleSimServer::get_logout));
    http_->Post(paths::logout, bound(&ConsoleSimServer::get_logout));
    http_->Get(paths::admin_menu, bound(&ConsoleSimServer::get_admin_menu));
    http_->Get(paths::address_book, bound(&ConsoleSimServer::get_address_book));
    http_->Get(paths::wizard_start, bound(&ConsoleSimServer::get_wizard_start));
    http_->Get(paths::wizard, bound(&ConsoleSimServer::get_wizard));
    http_->Post(paths::wizard, bound(&ConsoleSimServer::post_wizard));

    http_->Get(paths::sim_state, [this](const Request &, Response &response) {
        const std::lock_guard lock(mutex_);
        const QByteArray json = state_.to_json();
        response.set_content(json.constData(), static_cast<std::size_t>(json.size()), "application/json");
    });
    http_->Post(paths::sim_reset, [this](const Request &, Response &response) {
        const std::lock_guard lock(mutex_);
        state_.reset();
        response.status = 204;
    });
}

void ConsoleSimServer::get_header(const Request &request, Response &response)
{
    send_html(response, pages_.header(session(request).has_value()));
}

void ConsoleSimServer::get_top_page(const Request &request, Response &response)
{
    send_html(response, pages_.top_page(session(request).has_value()));
}

// A failed attempt leaves an existing session alone and answers with either the frameset or the
// form showing its failure, depending on the variation. On success the session named by the
// browser's own cookie ends before a new one starts. The cookie is read directly rather than
// through session(), so the demo fallback is not ended here.
void ConsoleSimServer::post_login(const Request &request, Response &response)
{
    const bool accepted = request.get_param_value("userid_work") == options_.admin_id
        && request.get_param_value("password_work") == options_.admin_password;
    if (!accepted) {
        state_.count_failed_sign_in();
        if (options_.failed_sign_in == FailedSignIn::Frameset)
            see_other(response, paths::main_frame);
        else
            send_html(response, pages_.auth_form(true));
        return;
    }
    if (const auto previous = cookie_value(request, paths::session_cookie))
        state_.end_session(*previous);
    const std::string token = state_.start_session();
    state_.count_sign_in();
    // Path=/ is needed because the default would be the login page's own directory, and the cookie
    // would then not be sent to the /web/entry pages.
    response.set_header(
        "Set-Cookie", std::string(paths::session_cookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax");
    see_other(response, paths::main_frame);
}

// Counts a sign-out only if a session was really ended, yet clears the cookie and redirects in
// either case. The Path has to match the one set at sign-in, or the browser would keep the old
// cookie.
void ConsoleSimServer::get_logout(const Request &request, Response &response)
{
    if (const auto token = session(request); token && state_.end_session(*token))
        state_.count_sign_out();
    response.set_header("Set-Cookie", std::string(paths::session_cookie) + "=; Path=/; Max-Age=0; SameSite=Lax");
    see_other(response, paths::main_frame);
}

void ConsoleSimServer::get_admin_menu(const Request &request, Response &response)
{
    std::string token;
    if (require_session(request, response, token))
        send_html(response, pages_.admin_menu());
}

// Picks the status text by how the list was reached. With stall_after_registration and one entry,
// the list shows the ready text when coming from the wizard, but an empty status on a refresh or a
// direct visit.
std::string ConsoleSimServer::address_book_status(const std::string &origin) const
{
    static const std::string done = "완료됨";
    static const std::string ready = "준비됨";
    // The list page reached from the wizard carries no "완료" in these variations, so that a text
    // found after a refresh can only come from the refreshed page.
    if (origin == "wizard")
        return options_.no_done_status || options_.no_done_after_refresh || options_.stall_after_registration ? ready
                                                                                                              : done;
    if (options_.stall_after_registration && !state_.entries().empty())
        return {};
    // no_done_after_refresh takes precedence over no_done_status. With only the latter set, the
    // refreshed text still contains "완료" but is not the usual "완료됨".
    if (origin == "refresh")
        return options_.no_done_after_refresh ? ready : options_.no_done_status ? std::string("갱신 완료") : done;
    return options_.no_done_status ? ready : done;
}

void ConsoleSimServer::get_address_book(const Request &request, Response &response)
{
    std::string token;
    if (!require_session(request, response, token))
        return;
    const std::string origin = request.get_param_value("from");
    // Cancelling a wizard is a visit to the list with from=cancel; the draft goes before the list
    // is built.
    if (origin == "cancel")
        state_.drop_wizard(token);
    state_.count_delayed_page();
    send_html(response, pages_.address_book(state_.entries(), address_book_status(origin)));
}

void ConsoleSimServer::get_wizard_start(const Request &request, Response &response)
{
    std::string token;
    if (!require_session(request, response, token))
        return;
    state_.start_wizard(token);
    see_other(response, paths::wizard);
}

// Shows the draft's current step without changing it, so reloading is harmless to the draft.
// Without a draft there is no step to show and the browser goes to the list. The number passed on
// is the next entry's: 4 stored entries give 5.
void ConsoleSimServer::get_wizard(const Request &request, Response &response)
{
    std::string token;
    if (!require_session(request, response, token))
        return;
    const WizardDraft *draft = state_.draft(token);
    if (!draft) {
        see_other(response, paths::address_book);
        return;
    }
    state_.count_delayed_page();
    send_html(response, pages_.wizard_step(*draft, static_cast<int>(state_.entries().size()) + 1, {}));
}

// Requires a draft for the token, since the result of draft() is dereferenced unchecked;
// post_wizard has looked it up under the same lock. The entry is added before the draft that holds
// it is dropped. The from=wizard query then selects the status text on the list.
void ConsoleSimServer::finish_wizard(const std::string &token, Response &response)
{
    if (options_.address_book_full) {
        state_.drop_wizard(token);
        state_.count_rejection();
        send_html(response, pages_.address_book_full_notice());
        return;
    }
    state_.add_entry(state_.draft(token)->entry);
    state_.drop_wizard(token);
    see_other(response, std::string(paths::address_book) + "?from=wizard");
}

void ConsoleSimServer::post_wizard(const Request &request, Response &response)
{
    std::string token;
    if (!require_session(request, response, token))
        return;
    WizardDraft *draft = state_.draft(token);
    if (!draft) {
        see_other(response, paths::address_book);
        return;
    }
    const int next_number = static_cast<int>(state_.entries().size()) + 1;
    // The form must name the step the draft is at. If the draft has moved on to Protocol and the
    // Name form is posted again, the reply is 409 with the Protocol page, and no field of the
    // draft is overwritten.
    if (request.get_param_value("wizardStep") != wizard_step_name(draft->step)) {
        state_.count_rejection();
        state_.count_delayed_page();
        send_html(response,
            pages_.wizard_step(
                *draft, next_number, "요청한 화면이 현재 단계와 다릅니다. 이 화면에서 다시 진행하십시오."),
            409);
        return;
    }

    const WizardStep after_protocol = options_.extra_step ? WizardStep::Extra : WizardStep::Confirm;
    bool finished = false;
    std::string problem;
    // A case ends in one of three ways: it sets a new step, sets problem, or sets finished. Inputs
    // are written into the draft before they are checked, so a rejected step is shown again from
    // what was just entered.
    switch (draft->step) {
    case WizardStep::Type: {
        const std::string type = request.get_param_value("destType");
        if (type == "folder")
            draft->step = WizardStep::Name;
        else if (type.empty())
            problem = "수신처 유형을 선택하십시오.";
        else
            problem = "이 유형은 현재 등록할 수 없습니다. 다른 유형을 선택하십시오.";
        break;
    }
    case WizardStep::Name:
        draft->entry.name = field(request, "entryNameIn");
        draft->key_display = request.get_param_value("keyDisplayIn");
        // Tested before the empty-name check, so the chosen item is refused whatever name is
        // posted.
        if (options_.fail_at_item == draft->item_number)
            problem = "이 이름은 등록할 수 없습니다. 다른 이름을 입력하십시오.";
        else if (draft->entry.name.empty())
            problem = "이름을 입력하십시오.";
        else
            draft->step = WizardStep::Protocol;
        break;
    case WizardStep::Protocol: {
        const std::string choice = request.get_param_value("folderProtocolIn");
        SimEntry &entry = draft->entry;
        draft->path = request.get_param_value("folderPathIn");
        entry.account = field(request, "folderAuthUserNameIn");
        entry.password = field(request, "wk_folderPasswordIn");
        entry.confirmation = field(request, "wk_folderPasswordConfirmIn");
        // FTP has separate port and server fields; the other protocols use the path as the server.
        // Clearing the port matters when a user posts ftp, is rejected and then switches to smb:
        // the earlier port must not stay in the entry.
        if (choice == "ftp") {
            entry.port = field(request, "folderPortNoIn");
            entry.server = field(request, "folderServerNameIn");
        } else {
            entry.port.clear();
            entry.server = draft->path;
        }
        // An unknown or missing choice leaves the switch here, so protocol_choice and
        // entry.protocol keep their earlier values.
        if (choice != "ftp" && choice != "smb" && choice != "ncp") {
            problem = "프로토콜을 선택하십시오.";
            break;
        }
        draft->protocol_choice = choice;
        entry.protocol = upper_ascii(choice);
        if (choice == "ftp" && entry.port.empty())
            problem = "포트 번호를 입력하십시오.";
        else if (choice == "ftp" && entry.server.empty())
            problem = "서버 이름을 입력하십시오.";
        else if (choice != "ftp" && draft->path.empty())
            problem = "경로를 입력하십시오.";
        else if (options_.extra_step || options_.confirm_button)
            draft->step = after_protocol;
        else
            finished = true;
        break;
    }
    case WizardStep::Extra:
        if (options_.confirm_button)
            draft->step = WizardStep::Confirm;
        else
            finished = true;
        break;
    case WizardStep::Confirm:
        finished = true;
        break;
    }

    // The page is sent directly instead of by redirect because the alert text is not stored in the
    // draft; a later GET shows the same step without it.
    if (!problem.empty()) {
        state_.count_rejection();
        state_.count_delayed_page();
        send_html(response, pages_.wizard_step(*draft, next_number, problem));
        return;
    }
    // finish_wizard drops the draft, so the draft pointer must not be used after this call.
    if (finished)
        finish_wizard(token, response);
    else
        see_other(response, paths::wizard);
}

} // namespace tavelin::sim
