#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QString>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tavelin::test {

// A small HTTP server on 127.0.0.1 at a free port, for pages the browser under test loads.
// Routes may be added or replaced while it runs.
class LocalHttpServer final
{
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    // Serves `body` at `path` (e.g. "/index.html"), optionally after a delay (slow subresources).
    void add_page(const std::string &path, const std::string &body,
        const std::string &content_type = "text/html; charset=utf-8", int delay_ms = 0);
    // Serves `body` as a file to save (Content-Disposition: attachment) named `file_name`.
    void add_attachment(const std::string &path, const std::string &body, const std::string &file_name);
    // Serves the files below `directory` under `mount` (e.g. "/site").
    void add_directory(const std::string &mount, const std::string &directory);
    void add_handler(const std::string &path, Handler handler);

    int port() const { return m_port; }
    // http://127.0.0.1:PORT<path>
    std::string url(const std::string &path) const;
    QString qurl(const std::string &path) const { return QString::fromStdString(url(path)); }

private:
    void handle(const httplib::Request &request, httplib::Response &response);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::map<std::string, Handler> m_handlers;
};

// Path of the Chromium binary used by the tests, or an empty string when it is not installed.
std::string chromium_executable();
QString chromium_qpath();

} // namespace tavelin::test
