/*
 * Drives the simulated device console over HTTP and checks its pages, its sign-in, its
 * registration wizard and the state it reports. Most tests set options, start a SimHarness with
 * them, sign in and then either walk the whole wizard with register_entry() or post single steps
 * by hand. The results are read from two sides: the pages a browser would see and the simulator's
 * own state with its entries, counters and request log. The last test covers the command line that
 * sets the same options.
 */
#include <chrono>
#include <ostream>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QStringList>

#include "console-sim/console_paths.h"
#include "sim_harness.h"

namespace tavelin::sim {

// The test framework finds this printer by argument-dependent lookup, so it must stay in the
// namespace of SimEntry, outside the unnamed one. The quotes make blanks at the ends of a password
// visible when two entries differ.
void PrintTo(const SimEntry &entry, std::ostream *out)
{
    *out << "{" << entry.name << ", " << entry.protocol << ", " << entry.port << ", " << entry.server << ", "
         << entry.account << ", pw='" << entry.password << "', confirm='" << entry.confirmation << "'}";
}

namespace test {
namespace {

// Password and confirmation are the same here. The tests pass the result to register_entry() and
// build it again to compare with the stored entry.
SimEntry ftp_entry(const std::string &name, const std::string &password = "s3cret")
{
    return SimEntry { name, "FTP", "21", "192.0.2.10", "scanner", password, password };
}

// The steps a wizard run goes through with no variation on; the extra and confirmation steps come
// after these.
const std::vector<std::string> plain_steps { "type", "name", "protocol" };

TEST(ConsoleSimSignIn, OnlyTheConfiguredCredentialsOpenASession)
{
    struct Case
    {
        const char *label;
        std::string admin_id, admin_password, id, password;
        bool accepted;
    };
    // The pairs differ in one respect at a time: a capital letter in "Admin" or a blank before
    // "pw" is enough for a refusal, while the blank inside "p w!" is part of the password.
    const std::vector<Case> cases {
        { "defaults: admin, empty password", "admin", "", "admin", "", true },
        { "wrong password", "admin", "", "admin", "x", false },
        { "the ID is case-sensitive", "admin", "", "Admin", "", false },
        { "configured Korean ID and password with blanks", "관리자", "p w!", "관리자", "p w!", true },
        { "the password is not trimmed", "admin", "pw", "admin", " pw", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SimOptions options = default_options();
        options.admin_id = c.admin_id;
        options.admin_password = c.admin_password;
        // A new simulator for each case starts the counters at zero, so the checks below can
        // expect exactly 1 or 0.
        SimHarness sim(options);

        EXPECT_EQ(sim.sign_in(c.id, c.password), c.accepted);
        const std::string header = sim.page(paths::header);
        EXPECT_EQ(links_named(header, "로그아웃"), c.accepted ? 1 : 0);
        EXPECT_EQ(links_named(header, "로그인"), c.accepted ? 0 : 1);
        // The address book tells whether a session really exists: 200 with one, 403 without,
        // whatever the header shows.
        EXPECT_EQ(sim.get(paths::address_book)->status, c.accepted ? 200 : 403);
        const QJsonObject state = sim.state();
        EXPECT_EQ(number(state, "sign_ins"), c.accepted ? 1 : 0);
        EXPECT_EQ(number(state, "failed_sign_ins"), c.accepted ? 0 : 1);
    }
}

TEST(ConsoleSimSignIn, AWrongPasswordLeadsWhereTheVariationSays)
{
    for (const FailedSignIn kind : { FailedSignIn::Form, FailedSignIn::Alert, FailedSignIn::Frameset }) {
        SCOPED_TRACE(static_cast<int>(kind));
        SimOptions options = default_options();
        options.admin_password = "right";
        options.failed_sign_in = kind;
        SimHarness sim(options);

        // Posts the form directly because the raw answer matters here: its status, its Location
        // header and its body.
        const auto result = sim.post(paths::login, { { "userid_work", "admin" }, { "password_work", "wrong" } });
        ASSERT_TRUE(result);
        // The frameset variation answers with a redirect to the entry page, so there is no form to
        // look at. The other two return the sign-in form itself with status 200.
        if (kind == FailedSignIn::Frameset) {
            EXPECT_EQ(result->status, 303);
            EXPECT_EQ(result->get_header_value("Location"), paths::main_frame);
        } else {
            EXPECT_EQ(result->status, 200);
            EXPECT_NE(result->body.find("name=\"password_work\""), std::string::npos);
            // Comparing two truth values checks both kinds in one line: the alert must be there
            // for Alert and absent for Form.
            EXPECT_EQ(result->body.find("alert(") != std::string::npos, kind == FailedSignIn::Alert);
        }
        EXPECT_EQ(links_named(sim.page(paths::header), "로그인"), 1);
        EXPECT_EQ(number(sim.state(), "failed_sign_ins"), 1);
        EXPECT_EQ(number(sim.state(), "sessions"), 0);
    }
}

TEST(ConsoleSimSignIn, SignOutEndsTheSessionForGood)
{
    SimHarness sim(default_options());
    ASSERT_TRUE(sim.sign_in("admin", ""));
    // Kept so that the old cookie can be presented again after the sign-out. A 403 then shows that
    // the server has ended the session, and not just that the client lost its cookie.
    const std::string token = sim.cookie();

    const auto signed_out = sim.get(paths::logout);
    ASSERT_TRUE(signed_out);
    EXPECT_EQ(signed_out->status, 303);
    EXPECT_EQ(signed_out->get_header_value("Location"), paths::main_frame);
    EXPECT_EQ(links_named(sim.page(paths::header), "로그인"), 1);

    sim.use_cookie(token);
    EXPECT_EQ(sim.get(paths::admin_menu)->status, 403);
    // Signing out with the dead token changes nothing: the counter stays at 1, the one real
    // sign-out.
    sim.get(paths::logout);
    EXPECT_EQ(number(sim.state(), "sign_outs"), 1);
}

TEST(ConsoleSimWizard, RegistersEachEntryInOrderWithWhatItsFieldsHeld)
{
    SimHarness sim(default_options());
    ASSERT_TRUE(sim.sign_in("admin", ""));
    // The second entry has characters that need escaping in HTML and form data, and empty
    // passwords. The third has a negative port, blanks around the password and a confirmation that
    // differs. The wizard accepts them all and must store them unchanged.
    const std::vector<SimEntry> entries {
        ftp_entry("스캔-총무팀"),
        SimEntry { "Scan, Reception & <Lobby>", "FTP", "2121", "192.0.2.11", "anonymous", "", "" },
        SimEntry { "스캔-영업팀", "FTP", "-21", "scan.example.test", "계정 1", " 앞뒤 공백 ", "다른 값" },
    };
    for (const SimEntry &entry : entries) {
        SCOPED_TRACE(entry.name);
        const WizardWalk walk = sim.register_entry(entry);
        EXPECT_TRUE(walk.completed) << walk.last_page;
        EXPECT_EQ(walk.steps, plain_steps);
    }

    // The comparison covers the order of registration as well as each field.
    EXPECT_EQ(sim.entries(), entries);
    const QJsonObject state = sim.state();
    EXPECT_EQ(number(state, "wizards_started"), 3);
    EXPECT_EQ(number(state, "wizards_open"), 0);

    const std::string book = sim.page(std::string(paths::address_book) + "?from=wizard");
    EXPECT_NE(book.find("스캔-총무팀"), std::string::npos);
    // The name must appear escaped; written out raw, <Lobby> would be read as a tag by the
    // browser.
    EXPECT_NE(book.find("Scan, Reception &amp; &lt;Lobby&gt;"), std::string::npos);
    EXPECT_EQ(book.find("s3cret"), std::string::npos) << "the list never shows a password";

    const QJsonArray requests = state.value(QLatin1StringView("requests")).toArray();
    bool saw_wizard_post = false;
    for (const auto &request : requests) {
        const QJsonObject logged = request.toObject();
        // The keys come sorted from QJsonObject. An exact match of the two shows that a log entry
        // carries no form data, which is where the passwords travel.
        EXPECT_EQ(logged.keys(), (QStringList { QStringLiteral("method"), QStringLiteral("path") }));
        const QString path = logged.value(QLatin1StringView("path")).toString();
        // The address book was just requested with "?from=wizard", so this also checks that the
        // log cuts the query off the path.
        EXPECT_FALSE(path.contains(u"s3cret") || path.contains(u'?')) << path.toStdString();
        saw_wizard_post |= logged.value(QLatin1StringView("method")).toString() == u"POST"
            && path == QLatin1StringView(paths::wizard);
    }
    // Without this, an empty log would pass the loop above with nothing checked.
    EXPECT_TRUE(saw_wizard_post);
}

TEST(ConsoleSimWizard, RegistersOnlyWhenTheLastStepOfTheVariationIsPosted)
{
    struct Case
    {
        const char *label;
        bool extra_step, confirm_button;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases {
        { "plain", false, false, plain_steps },
        { "extra step", true, false, { "type", "name", "protocol", "extra" } },
        { "confirmation", false, true, { "type", "name", "protocol", "confirm" } },
        { "both", true, true, { "type", "name", "protocol", "extra", "confirm" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SimOptions options = default_options();
        options.extra_step = c.extra_step;
        options.confirm_button = c.confirm_button;
        SimHarness sim(options);
        ASSERT_TRUE(sim.sign_in("admin", ""));

        const WizardWalk walk = sim.register_entry(ftp_entry("스캔-총무팀"));
        EXPECT_TRUE(walk.completed);
        EXPECT_EQ(walk.steps, c.steps);
        // Builds the expected number of stored entries after each step: zeros, then 1 for the
        // last. With both variations that is 0, 0, 0, 0, 1, so an entry stored already at
        // "protocol" would fail.
        std::vector<int> counts(c.steps.size(), 0);
        counts.back() = 1;
        EXPECT_EQ(walk.entry_counts, counts);
        EXPECT_EQ(sim.entries(), std::vector<SimEntry> { ftp_entry("스캔-총무팀") });
    }
}

TEST(ConsoleSimWizard, RefusesWhatAnOperatorCouldNotSubmit)
{
    SimHarness sim(default_options());
    // Sent before the sign-in: the wizard refuses a post without a session with 403, even for a
    // valid first step.
    const auto anonymous = sim.post(paths::wizard, { { "wizardStep", "type" }, { "destType", "folder" } });
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 403);

    ASSERT_TRUE(sim.sign_in("admin", ""));
    sim.get(paths::wizard_start);
    // The wizard has just started and waits for "type". A post for a later step gets 409 and the
    // page of the current step, so the run doesn't move on.
    const auto out_of_order = sim.post(paths::wizard, { { "wizardStep", "protocol" }, { "folderProtocolIn", "ftp" } });
    EXPECT_EQ(out_of_order->status, 409);
    EXPECT_EQ(step_of(out_of_order->body), "type");

    // A missing choice is handled as the console's form would: status 200, the same step again and
    // an alert. The run stays open and can go on with a corrected post.
    const auto no_type = sim.post(paths::wizard, { { "wizardStep", "type" } });
    EXPECT_EQ(no_type->status, 200);
    EXPECT_EQ(step_of(no_type->body), "type");
    EXPECT_NE(no_type->body.find("alert("), std::string::npos);

    // A valid post moves the run to "name", so that the empty name below is tested at its own
    // step.
    sim.post(paths::wizard, { { "wizardStep", "type" }, { "destType", "folder" } });
    const auto no_name = sim.post(paths::wizard, { { "wizardStep", "name" }, { "entryNameIn", "" } });
    EXPECT_EQ(step_of(no_name->body), "name");

    sim.post(paths::wizard, { { "wizardStep", "name" }, { "entryNameIn", "스캔" } });
    // The empty server name is the fault under test. The step comes back with the protocol still
    // chosen, as a user would expect to find it.
    const auto no_server = sim.post(paths::wizard,
        { { "wizardStep", "protocol" }, { "folderProtocolIn", "ftp" }, { "folderPortNoIn", "21" },
            { "folderServerNameIn", "" } });
    EXPECT_EQ(step_of(no_server->body), "protocol");
    EXPECT_NE(no_server->body.find("value=\"ftp\" checked"), std::string::npos) << "keeps the chosen protocol";

    // Opening the address book with "from=cancel" ends the open run. A later wizard post then has
    // no run to belong to and is sent back to the address book.
    sim.get(std::string(paths::address_book) + "?from=cancel");
    const auto after_cancel = sim.post(paths::wizard, { { "wizardStep", "protocol" } });
    EXPECT_EQ(after_cancel->status, 303);
    EXPECT_EQ(after_cancel->get_header_value("Location"), paths::address_book);

    const QJsonObject state = sim.state();
    EXPECT_TRUE(sim.entries().empty());
    EXPECT_EQ(number(state, "wizards_open"), 0);
    // Six posts above were turned away or redirected, yet the total is 4, so not each of them adds
    // to this counter.
    EXPECT_EQ(number(state, "wizard_rejections"), 4);
}

TEST(ConsoleSimVariations, FailAtItemRejectsThatWizardRunsNameAndOnlyIt)
{
    SimOptions options = default_options();
    // Counts wizard runs from 1: the first passes, the second is stopped and the third passes
    // again.
    options.fail_at_item = 2;
    SimHarness sim(options);
    ASSERT_TRUE(sim.sign_in("admin", ""));

    EXPECT_TRUE(sim.register_entry(ftp_entry("첫째")).completed);
    const WizardWalk second = sim.register_entry(ftp_entry("둘째"));
    EXPECT_FALSE(second.completed);
    // The refusal is an ordinary page with status 200. A client has to notice it by the alert and
    // by still being at the "name" step.
    EXPECT_EQ(second.last_status, 200);
    EXPECT_EQ(step_of(second.last_page), "name");
    EXPECT_NE(second.last_page.find("<script>alert("), std::string::npos);
    EXPECT_TRUE(sim.register_entry(ftp_entry("셋째")).completed);

    EXPECT_EQ(sim.entries(), (std::vector<SimEntry> { ftp_entry("첫째"), ftp_entry("셋째") }));
}

TEST(ConsoleSimVariations, AFullAddressBookReportsInAnAlertStoresNothingAndGoesBack)
{
    SimOptions options = default_options();
    options.address_book_full = true;
    SimHarness sim(options);
    ASSERT_TRUE(sim.sign_in("admin", ""));

    const WizardWalk walk = sim.register_entry(ftp_entry("첫째"));
    EXPECT_FALSE(walk.completed);
    // The run gets through all the usual steps, so the full book shows itself at the last post,
    // not when the wizard opens.
    EXPECT_EQ(walk.steps, plain_steps);
    EXPECT_EQ(walk.last_status, 200);
    EXPECT_NE(walk.last_page.find("<script>alert(\"오류: 주소록이 가득 찼습니다…\");"), std::string::npos);
    // After the alert the page sends the browser back to the address book by script. The open run
    // is gone too, as the zero below confirms.
    EXPECT_NE(walk.last_page.find(std::string("location.replace(\"") + paths::address_book), std::string::npos);
    EXPECT_TRUE(sim.entries().empty());
    EXPECT_EQ(number(sim.state(), "wizards_open"), 0);
}

TEST(ConsoleSimVariations, TrimmingConsoleStoresTrimmedFieldsOthersStoreThemAsTyped)
{
    // The blanks differ in kind: plain ones, a tab and the ideographic space U+3000, which
    // trimming has to remove as well. Password and confirmation differ as typed (" pw " and "pw ")
    // but become equal once trimmed.
    const SimEntry typed { " 스캔-총무팀\u3000", "FTP", " 21 ", "\t192.0.2.10 ", " scanner", " pw ", "pw " };
    const SimEntry trimmed { "스캔-총무팀", "FTP", "21", "192.0.2.10", "scanner", "pw", "pw" };
    for (const bool trim : { false, true }) {
        SCOPED_TRACE(trim ? "trimming console" : "plain console");
        SimOptions options = default_options();
        options.trim_fields = trim;
        SimHarness sim(options);
        ASSERT_TRUE(sim.sign_in("admin", ""));
        EXPECT_TRUE(sim.register_entry(typed).completed);
        EXPECT_EQ(sim.entries(), std::vector<SimEntry> { trim ? trimmed : typed });
    }
}

TEST(ConsoleSimVariations, AddressBookStatusAndReadinessFollowTheVariation)
{
    // What the address book page shows. Done has the long status word, DoneOnly just the short one
    // it begins with, Nothing has neither, and Stalled also lacks the links for adding and
    // refreshing.
    enum class Sign { Done, DoneOnly, Nothing, Stalled };
    struct Case
    {
        const char *label;
        SimOptions options;
        Sign menu, after_wizard, after_refresh;
    };
    SimOptions no_done = default_options();
    no_done.no_done_status = true;
    SimOptions no_done_after_refresh = default_options();
    no_done_after_refresh.no_done_after_refresh = true;
    SimOptions stall = default_options();
    stall.stall_after_registration = true;
    // The three signs in a row stand for the page opened from the menu, after a registration and
    // after a refresh. Keep this order in new rows, since the fields are filled by position.
    const std::vector<Case> cases {
        { "plain", default_options(), Sign::Done, Sign::Done, Sign::Done },
        { "never 완료됨", no_done, Sign::Nothing, Sign::Nothing, Sign::DoneOnly },
        { "no 완료 after a refresh", no_done_after_refresh, Sign::Done, Sign::Nothing, Sign::Nothing },
        { "never ready after a registration", stall, Sign::Done, Sign::Nothing, Sign::Stalled },
    };
    // The short word is part of the long one and texts are searched by substring, so Done gives
    // one match for both searches and DoneOnly a match for the second alone.
    const auto check = [](const std::string &page, Sign sign) {
        EXPECT_EQ(links_named(page, "사용자 추가"), sign == Sign::Stalled ? 0 : 1);
        EXPECT_EQ(links_named(page, "새로 고침"), sign == Sign::Stalled ? 0 : 1);
        EXPECT_EQ(texts_containing(page, "완료됨"), sign == Sign::Done ? 1 : 0);
        EXPECT_EQ(texts_containing(page, "완료"), sign == Sign::Done || sign == Sign::DoneOnly ? 1 : 0);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SimHarness sim(c.options);
        ASSERT_TRUE(sim.sign_in("admin", ""));
        const std::string refresh = std::string(paths::address_book) + "?from=refresh";
        {
            SCOPED_TRACE("menu, then a refresh before any registration");
            check(sim.page(paths::address_book), c.menu);
            // A stall begins with a registration. Before one, the refreshed page of that case must
            // still look like the one from the menu.
            check(sim.page(refresh), c.after_refresh == Sign::Stalled ? c.menu : c.after_refresh);
        }
        ASSERT_TRUE(sim.register_entry(ftp_entry("스캔")).completed);
        {
            SCOPED_TRACE("back from the wizard");
            check(sim.page(std::string(paths::address_book) + "?from=wizard"), c.after_wizard);
        }
        {
            SCOPED_TRACE("refreshed after the registration");
            check(sim.page(refresh), c.after_refresh);
        }
    }
}

// A strict client that matches names as substrings needs exactly one match wherever it looks.
TEST(ConsoleSimPages, EachNameTheClientLooksForIsThereExactlyOnce)
{
    enum class Kind { Link, Button, Text };
    struct Look
    {
        Kind kind;
        std::string needle;
        int count;
    };
    // Turns a kind of search into the matching helper, so that the tables below can mix links,
    // buttons and texts.
    const auto count = [](const std::string &page, const Look &look) {
        switch (look.kind) {
        case Kind::Link:
            return links_named(page, look.needle);
        case Kind::Button:
            return buttons_named(page, look.needle);
        case Kind::Text:
            return texts_containing(page, look.needle);
        }
        // Equals no count expected below, so a kind without a branch would fail the comparison.
        return -1;
    };
    const auto expect = [&](const std::string &where, const std::string &page, const std::vector<Look> &looks) {
        for (const Look &look : looks)
            EXPECT_EQ(count(page, look), look.count) << where << ": " << look.needle;
    };

    for (const bool variations : { false, true }) {
        SCOPED_TRACE(variations ? "every page variation on" : "plain console");
        SimOptions options = default_options();
        // Sets the page variations together: off in the first round, on in the second. Many checks
        // below compare a truth value with this flag and so test both states in one line.
        options.type_outside_step = options.no_ftp_radio = options.confirm_button = options.extra_step = variations;
        options.no_refresh_link = options.bare_header = variations;
        SimHarness sim(options);

        // The title is an attribute of the frame and must not count as visible text; the next
        // check makes sure it is there all the same.
        expect("entry", sim.page(paths::main_frame), { { Kind::Text, "머리글 영역", 0 } });
        EXPECT_NE(sim.page(paths::main_frame).find("title=\"머리글 영역\""), std::string::npos);
        EXPECT_NE(
            sim.page(paths::main_frame).find("<frame src=\"/web/guest/ko/websys/webArch/topPage.cgi\" name=\"work\""),
            std::string::npos);
        expect("signed-out header", sim.page(paths::header), { { Kind::Link, "로그인", 1 } });
        EXPECT_EQ(sim.page(paths::main_frame).find("<frameset rows=\"76,*\"") != std::string::npos, variations);
        EXPECT_EQ(sim.page(paths::main_frame).find("href=\"frameset.css\"") != std::string::npos, variations);
        EXPECT_EQ(sim.get(paths::frameset_style)->status, 200);
        EXPECT_EQ(sim.page(paths::header).find("<a href=\"authForm.cgi\" target=\"_top\" id=\"loginLink\">")
                != std::string::npos,
            variations);
        expect("sign-in page", sim.page(paths::auth_form),
            { { Kind::Button, "로그인", 1 }, { Kind::Link, "로그인", 0 }, { Kind::Button, "확인", 0 } });
        ASSERT_TRUE(sim.sign_in("admin", ""));
        expect("signed-in header", sim.page(paths::header),
            { { Kind::Link, "로그아웃", 1 }, { Kind::Link, "로그인", 0 } });
        expect("home", sim.page(paths::top_page), { { Kind::Link, "장치 관리", 1 } });
        expect("device management", sim.page(paths::admin_menu), { { Kind::Link, "주소록", 1 } });
        expect("address book", sim.page(paths::address_book),
            { { Kind::Link, "사용자 추가", 1 }, { Kind::Link, "새로 고침", variations ? 0 : 1 },
                { Kind::Text, "완료", 1 }, { Kind::Button, "다음으로 이동", 0 }, { Kind::Button, "확인", 0 } });

        // Begins a run; the wizard page then shows the step the run is at, so each post below has
        // to succeed before the next page is fetched.
        sim.get(paths::wizard_start);
        const std::string type_step = sim.page(paths::wizard);
        expect("type step", type_step,
            { { Kind::Text, "폴더 수신처", 1 }, { Kind::Button, "다음으로 이동", 1 }, { Kind::Button, "확인", 0 } });
        const std::size_t step_box = type_step.find("id=\"form_STEP\"");
        // Cuts out the text from the step box to the first closing div after its id. If the box is
        // missing, substr() throws std::out_of_range and the test fails here.
        const std::string inside = type_step.substr(step_box, type_step.find("</div>", step_box) - step_box);
        // With the variation on, the folder choice is still on the page, as the count above shows,
        // but lies outside the box. A client that searches the box alone would miss it.
        EXPECT_EQ(inside.find("폴더 수신처") != std::string::npos, !variations);

        sim.post(paths::wizard, { { "wizardStep", "type" }, { "destType", "folder" } });
        const std::string name_step = sim.page(paths::wizard);
        expect("name step", name_step, { { Kind::Button, "다음으로 이동", 1 }, { Kind::Button, "확인", 0 } });
        EXPECT_NE(name_step.find("name=\"entryNameIn\""), std::string::npos);

        sim.post(paths::wizard, { { "wizardStep", "name" }, { "entryNameIn", "스캔" } });
        const std::string protocol_step = sim.page(paths::wizard);
        expect("protocol step", protocol_step,
            { { Kind::Button, "다음으로 이동", 1 }, { Kind::Button, "확인", 0 }, { Kind::Text, "FTP", 1 } });
        EXPECT_EQ(protocol_step.find("<label for=\"proto_ftp\">FTP</label>") != std::string::npos, !variations);
        EXPECT_EQ(protocol_step.find("type=\"radio\" id=\"proto_ftp\"") != std::string::npos, !variations);
        // The list covers the fields of the whole wizard. The entry name belongs to the step
        // before, so it is left out here.
        for (const std::string &field : wizard_field_names()) {
            if (field != "entryNameIn") {
                EXPECT_NE(protocol_step.find("name=\"" + field + "\""), std::string::npos) << field;
            }
        }
        EXPECT_NE(protocol_step.find("type=\"password\" id=\"wk_folderPasswordIn\""), std::string::npos);
        EXPECT_NE(protocol_step.find("type=\"password\" id=\"wk_folderPasswordConfirmIn\""), std::string::npos);

        // The extra and confirmation steps exist in the second round alone; in the first, this
        // post would already finish the registration.
        if (variations) {
            sim.post(paths::wizard,
                { { "wizardStep", "protocol" }, { "folderProtocolIn", "ftp" }, { "folderPortNoIn", "21" },
                    { "folderServerNameIn", "192.0.2.10" } });
            expect("extra step", sim.page(paths::wizard), { { Kind::Button, "다음으로 이동", 1 } });
            sim.post(paths::wizard, { { "wizardStep", "extra" } });
            // The last step has the confirm button in place of the "next" button, which reverses
            // what the earlier steps were checked for.
            expect("confirmation", sim.page(paths::wizard),
                { { Kind::Button, "확인", 1 }, { Kind::Button, "다음으로 이동", 0 } });
        }
    }
}

// Compressing every page cost the browser's steps more than the console's own pace at no delay.
TEST(ConsoleSimPages, PagesGoOutUncompressedToABrowserThatOffersCompression)
{
    SimHarness sim(default_options());
    httplib::Client browser("127.0.0.1", sim.port());
    // Leaves the body as it came over the wire. A compressed page would then fail the search for
    // "<frameset" as well as the header check.
    browser.set_decompress(false);
    // Asks twice, so a repeated request has to be answered uncompressed as well.
    for (int request = 0; request < 2; ++request) {
        const auto result = browser.Get(paths::main_frame, { { "Accept-Encoding", "gzip, deflate, br, zstd" } });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_FALSE(result->has_header("Content-Encoding"));
        EXPECT_NE(result->body.find("<frameset"), std::string::npos);
    }
}

TEST(ConsoleSimPages, LoadDialogsAppearOnlyInTheDocumentsAskedFor)
{
    SimOptions options = default_options();
    // Two different dialogs tell apart which setting a page follows: "work" documents get an
    // alert, top-level ones a confirm, and the header neither.
    options.work_dialog = LoadDialog::Alert;
    options.top_dialog = LoadDialog::Confirm;
    SimHarness sim(options);
    EXPECT_NE(sim.page(paths::main_frame).find("<script>confirm("), std::string::npos);
    EXPECT_NE(sim.page(paths::auth_form).find("<script>confirm("), std::string::npos);
    EXPECT_EQ(sim.page(paths::header).find("<script>"), std::string::npos);
    EXPECT_NE(sim.page(paths::top_page).find("<script>alert("), std::string::npos);
    ASSERT_TRUE(sim.sign_in("admin", ""));
    EXPECT_NE(sim.page(paths::address_book).find("<script>alert("), std::string::npos);
    // A document in the work frame must not pick up the top-level dialog in addition to its own.
    EXPECT_EQ(sim.page(paths::address_book).find("confirm("), std::string::npos);
}

TEST(ConsoleSimState, ResetForgetsEntriesCountersSessionsAndRequests)
{
    SimHarness sim(default_options());
    // Fails on purpose, so that this counter has something to lose in the reset.
    sim.sign_in("admin", "wrong");
    ASSERT_TRUE(sim.sign_in("admin", ""));
    ASSERT_TRUE(sim.register_entry(ftp_entry("스캔")).completed);

    const auto reset = sim.post(paths::sim_reset, {});
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->status, 204);
    const QJsonObject state = sim.state();
    EXPECT_TRUE(sim.entries().empty());
    for (const char *counter : { "sign_ins", "failed_sign_ins", "sign_outs", "sessions", "wizards_started" })
        EXPECT_EQ(number(state, counter), 0) << counter;
    // The list is empty although the reset and the state query were requests themselves, so
    // neither of them is left in it here.
    EXPECT_TRUE(state.value(QLatin1StringView("requests")).toArray().isEmpty());
    // The session from before the reset no longer opens the address book.
    EXPECT_EQ(sim.get(paths::address_book)->status, 403);
}

TEST(ConsoleSimState, DemoSessionOpensTheConsoleWithoutSignIn)
{
    SimOptions options = default_options();
    options.demo_signed_in = true;
    SimHarness sim(options);
    EXPECT_EQ(sim.get(paths::address_book)->status, 200);
    EXPECT_EQ(links_named(sim.page(paths::header), "로그아웃"), 1);
    // The demo session can be ended like one that came from a sign-in, and it doesn't come back by
    // itself.
    sim.get(paths::logout);
    EXPECT_EQ(sim.get(paths::address_book)->status, 403);
}

TEST(ConsoleSimState, DelayHoldsConsoleResponsesButNotTheSimulatorsOwn)
{
    SimOptions options = default_options();
    options.delay_ms = 300;
    SimHarness sim(options);
    // Measures one whole request. It expects status 200, so a quick error page can't pass for a
    // fast answer.
    const auto timed = [&](const std::string &path) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(sim.get(path)->status, 200);
        return std::chrono::steady_clock::now() - start;
    };
    EXPECT_GE(timed(paths::main_frame), std::chrono::milliseconds(300));
    // The state page is exempt from the delay, so tests can poll it without being slowed down.
    EXPECT_LT(timed(paths::sim_state), std::chrono::milliseconds(300));
}

TEST(ConsoleSimState, AFixedPortThatIsTakenIsReportedNotShared)
{
    SimHarness first(default_options());
    SimOptions same = default_options();
    // Takes the port the first simulator is really listening on, so the second one is bound to
    // collide with it.
    same.port = first.port();
    ConsoleSimServer second(same);
    EXPECT_EQ(second.start(), -1);
    // The failed start must leave the first simulator serving.
    EXPECT_EQ(first.get(paths::main_frame)->status, 200);
}

TEST(ConsoleSimOptions, ParsesEveryVariationAndRefusesBadValues)
{
    // Puts a program name in front, because the parser takes the argument list as a process
    // receives it.
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("tavelin-console-sim"));
        return parse_sim_options(arguments);
    };
    const SimOptionsResult all = parse({ QStringLiteral("--port=8123"), QStringLiteral("--admin-id=root"),
        QStringLiteral("--admin-password=pw"), QStringLiteral("--no-done-status"),
        QStringLiteral("--type-outside-step"), QStringLiteral("--no-ftp-radio"), QStringLiteral("--extra-step"),
        QStringLiteral("--confirm-button"), QStringLiteral("--no-refresh-link"),
        QStringLiteral("--no-done-after-refresh"), QStringLiteral("--trim-fields"),
        QStringLiteral("--empty-on-blur=wk_folderPasswordIn"), QStringLiteral("--empty-on-blur=entryNameIn"),
        QStringLiteral("--dialog-work=alert"), QStringLiteral("--dialog-top=confirm"), QStringLiteral("--delay-ms=50"),
        QStringLiteral("--step-delay-ms=0"), QStringLiteral("--stall-after-registration"),
        QStringLiteral("--fail-at-item=2"), QStringLiteral("--address-book-delay-ms=8000"),
        QStringLiteral("--demo-signed-in"), QStringLiteral("--failed-sign-in=frameset"),
        QStringLiteral("--address-book-full"), QStringLiteral("--bare-header") });
    // Stops the test when parsing failed; the dereference below needs a value.
    ASSERT_TRUE(all.options) << all.message.toStdString();
    const SimOptions &o = *all.options;
    EXPECT_EQ(o.port, 8123);
    EXPECT_EQ(o.admin_id, "root");
    EXPECT_EQ(o.admin_password, "pw");
    EXPECT_TRUE(o.no_done_status && o.type_outside_step && o.no_ftp_radio && o.extra_step && o.confirm_button
        && o.no_refresh_link && o.no_done_after_refresh && o.trim_fields && o.stall_after_registration
        && o.demo_signed_in && o.address_book_full && o.bare_header);
    // The option may be repeated: its values are collected in the order given instead of the last
    // one replacing the others.
    EXPECT_EQ(o.empty_on_blur, (std::vector<std::string> { "wk_folderPasswordIn", "entryNameIn" }));
    EXPECT_EQ(o.work_dialog, LoadDialog::Alert);
    EXPECT_EQ(o.top_dialog, LoadDialog::Confirm);
    EXPECT_EQ(o.delay_ms, 50);
    // An explicit 0 has to be kept, as it differs from the default of 200 checked further down.
    EXPECT_EQ(o.step_delay_ms, 0);
    EXPECT_EQ(o.address_book_delay_ms, 8000);
    EXPECT_EQ(o.fail_at_item, 2);
    EXPECT_EQ(o.failed_sign_in, FailedSignIn::Frameset);
    EXPECT_EQ(parse({ QStringLiteral("--failed-sign-in=alert") }).options->failed_sign_in, FailedSignIn::Alert);

    // With no arguments at all parsing succeeds and gives the defaults. Port 0 lets the system
    // choose a free one.
    const SimOptionsResult defaults = parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->port, 0);
    EXPECT_EQ(defaults.options->admin_id, "admin");
    EXPECT_EQ(defaults.options->admin_password, "");
    EXPECT_EQ(defaults.options->step_delay_ms, 200);
    EXPECT_EQ(defaults.options->failed_sign_in, FailedSignIn::Form);

    // One bad argument at a time: 70000 is above the highest port, 65535, negative numbers are out
    // of range, and "password" is refused where the field names used above are accepted. An
    // unknown option and a stray word are errors too, not ignored.
    for (const char *bad :
        { "--port=70000", "--port=x", "--delay-ms=-1", "--fail-at-item=-2", "--empty-on-blur=password",
            "--dialog-work=prompt", "--failed-sign-in=page", "--no-such-option", "stray" }) {
        const SimOptionsResult refused = parse({ QString::fromUtf8(bad) });
        EXPECT_FALSE(refused.options) << bad;
        // A refusal needs a message as well, so that the user learns why the program didn't start.
        EXPECT_FALSE(refused.message.isEmpty()) << bad;
    }
}

} // namespace
} // namespace test
} // namespace tavelin::sim
