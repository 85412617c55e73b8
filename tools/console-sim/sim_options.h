#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace tavelin::sim {

enum class LoadDialog { None, Alert, Confirm };

// What a sign-in with a wrong ID or password leads to.
enum class FailedSignIn {
    Form, // the sign-in form again, with an error line
    Alert, // the sign-in form again, which opens an alert
    Frameset, // back to the frameset, still signed out
};

// How the simulated console behaves; every variation is off by default and they combine freely.
struct SimOptions
{
    int port = 0;
    std::string admin_id = "admin";
    std::string admin_password;

    bool no_done_status = false;
    bool type_outside_step = false;
    bool no_ftp_radio = false;
    bool extra_step = false;
    bool confirm_button = false;
    bool no_refresh_link = false;
    bool no_done_after_refresh = false;
    bool trim_fields = false;
    std::vector<std::string> empty_on_blur;
    LoadDialog work_dialog = LoadDialog::None;
    LoadDialog top_dialog = LoadDialog::None;
    int delay_ms = 0;
    int step_delay_ms = 200;
    int address_book_delay_ms = -1; // -1: the step delay
    bool stall_after_registration = false;
    int fail_at_item = 0;
    bool address_book_full = false;
    bool demo_signed_in = false;
    // The frameset and header of an older model: a 76-pixel header of bare floated markup.
    bool bare_header = false;
    FailedSignIn failed_sign_in = FailedSignIn::Form;

    std::string print_address_book;
};

struct SimOptionsResult
{
    std::optional<SimOptions> options;
    QString message;
    bool help_requested = false;
};

// The names of the wizard's six text fields, in the order the wizard shows them.
const std::vector<std::string> &wizard_field_names();

// arguments[0] is the program name, as in QCoreApplication::arguments().
SimOptionsResult parse_sim_options(const QStringList &arguments);

} // namespace tavelin::sim
