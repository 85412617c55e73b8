#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console-sim/console_pages.h"
#include "console-sim/console_state.h"
#include "console-sim/sim_options.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tavelin::sim {

// The simulated printer console over HTTP, on 127.0.0.1 only.
class ConsoleSimServer final
{
public:
    explicit ConsoleSimServer(SimOptions options);
    ~ConsoleSimServer();
    ConsoleSimServer(const ConsoleSimServer &) = delete;
    ConsoleSimServer &operator=(const ConsoleSimServer &) = delete;

    // Binds 127.0.0.1 on the configured port (0 picks a free one); the port, or -1.
    int bind();
    // Serves on the calling thread until stop().
    bool serve();
    // bind() and serve() on a thread of its own; the port, or -1.
    int start();
    void stop();
    int port() const { return port_; }

private:
    void install_routes();
    std::optional<std::string> session(const httplib::Request &request) const;
    bool require_session(const httplib::Request &request, httplib::Response &response, std::string &token);

    void get_header(const httplib::Request &request, httplib::Response &response);
    void get_top_page(const httplib::Request &request, httplib::Response &response);
    void post_login(const httplib::Request &request, httplib::Response &response);
    void get_logout(const httplib::Request &request, httplib::Response &response);
    void get_admin_menu(const httplib::Request &request, httplib::Response &response);
    void get_address_book(const httplib::Request &request, httplib::Response &response);
    void get_wizard_start(const httplib::Request &request, httplib::Response &response);
    void get_wizard(const httplib::Request &request, httplib::Response &response);
    void post_wizard(const httplib::Request &request, httplib::Response &response);

    std::string address_book_status(const std::string &origin) const;
    std::string field(const httplib::Request &request, const char *name) const;
    void finish_wizard(const std::string &token, httplib::Response &response);

    SimOptions options_;
    ConsolePages pages_;
    std::mutex mutex_;
    ConsoleState state_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = -1;
};

} // namespace tavelin::sim
