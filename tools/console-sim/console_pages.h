#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console-sim/sim_entry.h"
#include "console-sim/sim_options.h"
#include "console-sim/wizard_draft.h"

namespace tavelin::sim {

// The console's HTML documents. The variations decide which elements and texts appear; the server
// decides which document to serve.
class ConsolePages final
{
public:
    explicit ConsolePages(SimOptions options);

    std::string main_frame() const;
    std::string frameset_style() const;
    std::string header(bool signed_in) const;
    std::string top_page(bool signed_in) const;
    std::string auth_form(bool failed) const;
    std::string admin_menu() const;
    // An empty status means the list never finishes loading.
    std::string address_book(const std::vector<SimEntry> &entries, std::string_view status) const;
    std::string wizard_step(const WizardDraft &draft, int next_number, std::string_view alert) const;
    std::string guest_notice() const;
    // What the last wizard step leads to on a full address book: an alert, then the address book.
    std::string address_book_full_notice() const;

private:
    std::string work_document(std::string_view title, const std::string &body) const;
    std::string bare_header(bool signed_in) const;
    std::string type_step() const;
    std::string name_step(const WizardDraft &draft, int next_number) const;
    std::string protocol_step(const WizardDraft &draft) const;
    std::string extra_step() const;
    std::string confirm_step(const WizardDraft &draft) const;
    std::string step_list(WizardStep current) const;
    std::string wizard_init_script() const;

    SimOptions options_;
};

} // namespace tavelin::sim
