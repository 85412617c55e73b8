/*
 * Serves canned pages and files over loopback HTTP. httplib hands GET and POST requests to one
 * method, which looks the path up in a mutex-guarded map. The add_ methods put closures into that
 * map, so routes can change while the server thread runs. The constructor binds and starts the
 * thread; the destructor stops and joins it. Two free functions locate a Chromium binary.
 */
#include "local_http_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <httplib.h>

namespace tavelin::test {

namespace {

std::string content_type_for(const std::filesystem::path &file)
{
    // The comparison is case-sensitive: ".png" gives image/png, but ".PNG" falls through to
    // application/octet-stream.
    const std::string ext = file.extension().string();
    if (ext == ".html" || ext == ".htm")
        return "text/html; charset=utf-8";
    if (ext == ".js")
        return "text/javascript; charset=utf-8";
    if (ext == ".css")
        return "text/css; charset=utf-8";
    if (ext == ".png")
        return "image/png";
    if (ext == ".gif")
        return "image/gif";
    return "application/octet-stream";
}

} // namespace

LocalHttpServer::LocalHttpServer()
    : m_server(std::make_unique<httplib::Server>())
{
    m_server->set_keep_alive_max_count(1000);
    m_server->Get(
        ".*", [this](const httplib::Request &request, httplib::Response &response) { handle(request, response); });
    m_server->Post(
        ".*", [this](const httplib::Request &request, httplib::Response &response) { handle(request, response); });
    // Binding here rather than in the thread sets m_port before the constructor returns, so url()
    // can be used at once.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

LocalHttpServer::~LocalHttpServer()
{
    m_server->stop();
    // The thread must end before the members are destroyed: it uses m_server, and its handlers
    // read m_handlers under m_mutex.
    if (m_thread.joinable())
        m_thread.join();
}

void LocalHttpServer::add_page(
    const std::string &path, const std::string &body, const std::string &content_type, int delay_ms)
{
    add_handler(path, [body, content_type, delay_ms](const httplib::Request &, httplib::Response &response) {
        if (delay_ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        response.set_header("Cache-Control", "no-store");
        response.set_content(body, content_type.c_str());
    });
}

void LocalHttpServer::add_attachment(const std::string &path, const std::string &body, const std::string &file_name)
{
    add_handler(path, [body, file_name](const httplib::Request &, httplib::Response &response) {
        response.set_header("Content-Disposition", "attachment; filename=\"" + file_name + "\"");
        response.set_content(body, "text/csv");
    });
}

void LocalHttpServer::add_directory(const std::string &mount, const std::string &directory)
{
    std::string prefix = mount;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    add_handler(prefix + "*", [prefix, directory](const httplib::Request &request, httplib::Response &response) {
        const std::filesystem::path file = std::filesystem::path(directory) / request.path.substr(prefix.size());
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            response.status = 404;
            return;
        }
        std::ostringstream data;
        data << in.rdbuf();
        response.set_header("Cache-Control", "no-store");
        response.set_content(data.str(), content_type_for(file).c_str());
    });
}

void LocalHttpServer::add_handler(const std::string &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers[path] = std::move(handler);
}

std::string LocalHttpServer::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::handle(const httplib::Request &request, httplib::Response &response)
{
    Handler handler;
    {
        // The lock covers the lookup and the copy, not the call. A delayed page therefore holds up
        // no other request, and replacing a route leaves a handler that is already running intact.
        std::lock_guard lock(m_mutex);
        auto exact = m_handlers.find(request.path);
        if (exact != m_handlers.end()) {
            handler = exact->second;
        } else {
            for (const auto &[pattern, candidate] : m_handlers) {
                if (pattern.size() > 1 && pattern.back() == '*'
                    && request.path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0)
                    handler = candidate;
            }
        }
    }
    if (!handler) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    handler(request, response);
}

std::string chromium_executable()
{
    for (const char *candidate : { "/usr/bin/chromium", "/usr/bin/chromium-browser" }) {
        if (std::filesystem::exists(candidate))
            return candidate;
    }
    return {};
}

QString chromium_qpath()
{
    return QString::fromStdString(chromium_executable());
}

} // namespace tavelin::test
