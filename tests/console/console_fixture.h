/*
 * Shared set-up for tests that drive the console steps or a whole run over FakeConsole. The string
 * helpers build the query descriptions that the fake records, so tests can script failures and
 * look up calls by them. FakePageFixture opens a page for single steps, while fake_register and
 * FakeRun pass run_register a start function that returns the fake's automation.
 */
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "automation/browser.h"
#include "console/registration_request.h"
#include "console/registration_run.h"
#include "console/run_progress.h"
#include "fake_automation.h"
#include "items/registration_item.h"
#include "qt_printers.h"

namespace tavelin::test {

// Query descriptions as the fake records them.
inline const QString work = QStringLiteral("\"work\" 프레임의 ");
inline const QString header = QStringLiteral("\"머리글 영역\" 프레임의 ");

inline QString work_link(const QString &name)
{
    return work + QStringLiteral("링크 \"%1\"").arg(name);
}
inline QString work_button(const QString &name)
{
    return work + QStringLiteral("버튼 \"%1\"").arg(name);
}
inline QString work_input(const QString &name)
{
    return work + QStringLiteral("요소 input[name=\"%1\"] 중 첫 번째").arg(name);
}

// These constants call work_input while they are initialised, so `work` has to stay defined above
// them.
inline const QString name_field = work_input(QStringLiteral("entryNameIn"));
inline const QString port_field = work_input(QStringLiteral("folderPortNoIn"));
inline const QString server_field = work_input(QStringLiteral("folderServerNameIn"));
inline const QString account_field = work_input(QStringLiteral("folderAuthUserNameIn"));
inline const QString password_field = work_input(QStringLiteral("wk_folderPasswordIn"));
inline const QString password_confirm_field = work_input(QStringLiteral("wk_folderPasswordConfirmIn"));

// Both password fields get the same value; only the name and the port can be chosen.
inline RegistrationItem make_item(const QString &name, PortValue port = PortNumber { QStringLiteral("21") })
{
    return { name, QStringLiteral("192.0.2.10"), std::move(port), QStringLiteral("scanner"), QStringLiteral("pw-1"),
        QStringLiteral("pw-1") };
}

// The page of a started fake facility, for driving the console steps one by one.
class FakePageFixture
{
public:
    // Each initialiser uses the member before it, so the members must stay declared in this order.
    // Starting, launching and opening the page are already in the console's calls when a test
    // begins.
    FakePageFixture()
        : automation(console.start())
        , page(automation->launch(QStringLiteral("/usr/bin/chromium"), true).new_context().new_page())
        , work_frame(page.frame(QStringLiteral("frame[name=\"work\"]")))
    { }

    FakeConsole console;
    // Owns the browser, context and page behind `page`. Being declared after the console, it is
    // destroyed first, while the console its objects refer to still exists.
    std::unique_ptr<automation::Automation> automation;
    automation::Page &page;
    automation::FrameReference work_frame;
    RecordingLog log;
};

// run_register over the fake facility and `browser`, as the run command calls it.
inline RegisterFunction fake_register(
    FakeConsole &console, BrowserChoice browser = { QStringLiteral("chrome"), QStringLiteral("/usr/bin/chromium") })
{
    // The console is captured by reference and must outlive the returned function; the browser
    // choice is copied.
    return [&console, browser](const RegistrationRequest &request, ProgressLog &log, RunProgress &progress) {
        run_register([&] { return console.start(); }, [&] { return browser; }, request, log, progress);
    };
}

// A whole run on the fake facility, against printer 127.0.0.1:8080 as "admin" with "admin-secret".
struct FakeRun
{
    FakeConsole console;
    RecordingLog log;
    BrowserChoice browser { QStringLiteral("chrome"), QStringLiteral("/usr/bin/chromium") };
    // Set only when the run asks for the browser, so a test can tell whether it got that far.
    bool browser_looked_up = false;
    std::optional<RunProgress> progress;

    void operator()(const std::vector<RegistrationItem> &items, bool headful = false)
    {
        // Replaces the progress of an earlier call, sized to the new items; it stays readable
        // after the run, even if that throws.
        progress.emplace(items.size());
        run_register([this] { return console.start(); },
            [this] {
                browser_looked_up = true;
                return browser;
            },
            { { QStringLiteral("127.0.0.1:8080"), QStringLiteral("admin"), QStringLiteral("admin-secret") }, items,
                headful },
            log, *progress);
    }
};

} // namespace tavelin::test
