/*
 * Builds the browser's argument list and translates known start-up errors into messages for the
 * user. The list begins with fixed flags, then takes those that depend on headless mode, the
 * platform and test isolation, and ends with the caller's extra flags. The translation is a
 * separate table search that shares no state with it.
 */
#include "cdp/launch_flags.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tavelin::cdp {

std::vector<std::string> launch_arguments(const std::string &profile_dir, bool headless, const LaunchOptions &options)
{
    // The features to switch off share one --disable-features flag because Chromium keeps only the
    // last value of a repeated switch; a second flag would replace this list, not add to it.
    std::vector<std::string> args = {
        "--user-data-dir=" + profile_dir,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--disable-extensions",
        "--disable-client-side-phishing-detection",
        "--disable-breakpad",
        "--metrics-recording-only",
        "--no-service-autorun",
        "--disable-field-trial-config",
        // The omnibox pop-up's page and the spare renderer are a process each that no driven page
        // uses; the pop-up's page alone costs about a tenth of a run's processor time.
        "--disable-features=HttpsUpgrades,Translate,MediaRouter,OptimizationHints,LensOverlay,msForceBrowserSignIn,"
        "WebUIOmniboxPopup,WebUIOmniboxAimPopup,SpareRendererForSitePerProcess",
        "--disable-background-timer-throttling",
        "--disable-backgrounding-occluded-windows",
        "--disable-renderer-backgrounding",
        "--disable-popup-blocking",
        "--disable-prompt-on-repost",
        "--disable-hang-monitor",
        "--disable-search-engine-choice-screen",
        "--password-store=basic",
        "--use-mock-keychain",
        "--edge-skip-compat-layer-relaunch",
        "--no-startup-window",
    };
    if (headless)
        args.emplace_back("--headless=new");
#ifndef _WIN32
    // As root the browser refuses to start with its sandbox; a normal user keeps it.
    if (::geteuid() == 0)
        args.emplace_back("--no-sandbox");
    // Unlike --no-sandbox, this applies to each user outside Windows. It moves Chromium's shared
    // memory files out of /dev/shm, which is often too small in containers.
    args.emplace_back("--disable-dev-shm-usage");
#endif
    // The first flag makes host names other than the two excluded ones fail to resolve. The second
    // is needed with it, since a proxy would resolve names itself and so go around the rule.
    if (options.test_network_isolation) {
        args.emplace_back("--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1");
        args.emplace_back("--no-proxy-server");
    }
    // The extras come last, so where one repeats a switch from above, its value wins.
    for (const QString &extra : options.test_extra_arguments)
        args.push_back(extra.toStdString());
    return args;
}

QString classify_browser_stderr(const std::string &text)
{
    struct Rule
    {
        const char *printed;
        const char *message;
    };
    static const Rule rules[] = {
        { "DevTools remote debugging is disallowed by the system admin.",
            "관리자 정책이 이 브라우저의 원격 디버깅을 막고 있습니다(HKLM/HKCU SOFTWARE\\Policies\\Microsoft\\Edge "
            "또는 \xE2\x80\xA6\\Google\\Chrome의 RemoteDebuggingAllowed). IT 담당자에게 허용을 요청하거나 다른 "
            "브라우저를 쓰세요." },
        { "DevTools remote debugging requires a non-default data directory",
            "브라우저가 자동화용 프로필 폴더를 받아들이지 않았습니다(내부 오류)." },
        { "Failed to create a ProcessSingleton for your profile directory",
            "다른 브라우저 프로세스가 이 프로필 폴더를 이미 쓰고 있습니다." },
        { "Opening in existing browser session.", "다른 브라우저 프로세스가 이 프로필 폴더를 이미 쓰고 있습니다." },
        { "Running as root without --no-sandbox is not supported",
            "root로 실행할 때는 --no-sandbox가 있어야 합니다(내부 오류)." },
        { "Remote debugging pipe file descriptors are not open.",
            "디버깅 파이프가 브라우저에 넘어가지 않았습니다(내부 오류)." },
        { "Missing X server or $DISPLAY", "브라우저 창을 표시할 수 없습니다: 사용할 수 있는 디스플레이가 없습니다." },
    };
    // The printed line is searched for anywhere in the text, so a log prefix or other output
    // around it does no harm. If several rules match, the first in the table wins, not the first
    // printed.
    for (const Rule &rule : rules) {
        if (text.find(rule.printed) != std::string::npos)
            return QString::fromUtf8(rule.message);
    }
    // An empty result means that no rule matched, so the caller has to supply its own wording.
    return {};
}

} // namespace tavelin::cdp
