#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QJsonObject>

#include <httplib.h>

#include "console-sim/console_sim_server.h"
#include "console-sim/sim_entry.h"
#include "console-sim/sim_options.h"

namespace tavelin::sim::test {

// What a walk through the add-destination wizard saw.
struct WizardWalk
{
    std::vector<std::string> steps;
    // How many entries the console held after each posted step.
    std::vector<int> entry_counts;
    bool completed = false;
    int last_status = 0;
    std::string last_page;
};

// One simulator on a free loopback port and one browser-like client with its own cookie.
class SimHarness final
{
public:
    explicit SimHarness(SimOptions options = {});

    httplib::Result get(const std::string &path);
    httplib::Result post(const std::string &path, const httplib::Params &form);
    // The body of a page that is expected to answer 200.
    std::string page(const std::string &path);

    bool sign_in(const std::string &id, const std::string &password);
    void use_cookie(std::string token) { cookie_ = std::move(token); }
    const std::string &cookie() const { return cookie_; }

    // Fills each step's fields as an operator would and posts it, until the wizard ends or stays.
    WizardWalk register_entry(const SimEntry &entry);

    QJsonObject state();
    std::vector<SimEntry> entries();
    int port() const { return port_; }

private:
    httplib::Headers headers() const;
    void keep_cookie(const httplib::Result &result);

    ConsoleSimServer server_;
    int port_;
    std::unique_ptr<httplib::Client> client_;
    std::string cookie_;
};

std::string step_of(const std::string &page);

// Counts as a strict, substring-matching client would see the page once its content is shown:
// links (<a href>) and buttons whose text contains the needle, and elements whose own text does.
int links_named(const std::string &page, const std::string &needle);
int buttons_named(const std::string &page, const std::string &needle);
int texts_containing(const std::string &page, const std::string &needle);

// Options with no delay before a page's content shows: the server side does not need it.
SimOptions default_options();
int number(const QJsonObject &object, const char *key);

} // namespace tavelin::sim::test
