#include <algorithm>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "cdp/key_definitions.h"
#include "cdp/launch_flags.h"

using namespace tavelin::cdp;

namespace {

// Compares whole arguments, so a flag with a value is found only when the value is given too.
bool has(const std::vector<std::string> &args, const std::string &flag)
{
    return std::find(args.begin(), args.end(), flag) != args.end();
}

TEST(LaunchFlags, ProductLineHasNoPortAndTestExtrasOnlyWhenAsked)
{
    const auto product = launch_arguments("/tmp/p", true, LaunchOptions {});
    EXPECT_TRUE(has(product, "--user-data-dir=/tmp/p"));
    EXPECT_TRUE(has(product, "--headless=new"));
    EXPECT_TRUE(has(product, "--no-startup-window"));
#ifdef _WIN32
    EXPECT_FALSE(has(product, "--no-sandbox"));
#else
    // Chromium refuses to start as root with its sandbox on, so the flag is expected for effective
    // user 0 and must be absent for other users.
    EXPECT_EQ(has(product, "--no-sandbox"), ::geteuid() == 0);
#endif
    // These flags would carry a value, so they are searched for as substrings and not with has.
    for (const std::string &arg : product) {
        EXPECT_EQ(arg.find("--remote-debugging-port"), std::string::npos);
        EXPECT_EQ(arg.find("--remote-allow-origins"), std::string::npos);
        EXPECT_EQ(arg.find("--host-resolver-rules"), std::string::npos);
    }
    EXPECT_FALSE(has(launch_arguments("/tmp/p", false, LaunchOptions {}), "--headless=new"));
    LaunchOptions test;
    test.test_network_isolation = true;
    const auto isolated = launch_arguments("/tmp/p", true, test);
    EXPECT_TRUE(has(isolated, "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1"));
    EXPECT_TRUE(has(isolated, "--no-proxy-server"));
}

TEST(LaunchFlags, KnownStderrLinesGetPlainMessages)
{
    EXPECT_TRUE(classify_browser_stderr("[1:1] DevTools remote debugging is disallowed by the system admin.\n")
                    .startsWith(QStringLiteral("관리자 정책이 이 브라우저의 원격 디버깅을 막고 있습니다")));
    EXPECT_EQ(classify_browser_stderr("x Failed to create a ProcessSingleton for your profile directory y"),
        QStringLiteral("다른 브라우저 프로세스가 이 프로필 폴더를 이미 쓰고 있습니다."));
    EXPECT_EQ(classify_browser_stderr("Remote debugging pipe file descriptors are not open."),
        QStringLiteral("디버깅 파이프가 브라우저에 넘어가지 않았습니다(내부 오류)."));
    EXPECT_TRUE(classify_browser_stderr("/usr/bin/chromium: 9: [: unexpected operator").isEmpty());
}

TEST(KeyEvents, TabAndShiftTabAsTheBrowserExpectsThem)
{
    const auto tab = key_press_events(QStringLiteral("Tab"));
    ASSERT_EQ(tab.size(), 2u);
    EXPECT_EQ(tab[0].value(QStringLiteral("type")).toString(), QStringLiteral("rawKeyDown"));
    EXPECT_EQ(tab[0].value(QStringLiteral("windowsVirtualKeyCode")).toInt(), 9);
    EXPECT_EQ(tab[0].value(QStringLiteral("text")).toString(), QString());
    EXPECT_EQ(tab[1].value(QStringLiteral("type")).toString(), QStringLiteral("keyUp"));
    EXPECT_EQ(key_press_events(QStringLiteral("Enter"))[0].value(QStringLiteral("type")).toString(),
        QStringLiteral("keyDown"));

    // The order is Shift down, Tab down, Tab up, Shift up. The value 8 stands for Shift in the
    // protocol's modifiers, so both Tab events carry it, while the closing Shift event reports 0
    // because the key is no longer held.
    const auto shift_tab = key_press_events(QStringLiteral("Shift+Tab"));
    ASSERT_EQ(shift_tab.size(), 4u);
    EXPECT_EQ(shift_tab[0].value(QStringLiteral("code")).toString(), QStringLiteral("ShiftLeft"));
    EXPECT_EQ(shift_tab[0].value(QStringLiteral("location")).toInt(), 1);
    EXPECT_EQ(shift_tab[1].value(QStringLiteral("modifiers")).toInt(), 8);
    EXPECT_EQ(shift_tab[2].value(QStringLiteral("modifiers")).toInt(), 8);
    EXPECT_EQ(shift_tab[3].value(QStringLiteral("key")).toString(), QStringLiteral("Shift"));
    EXPECT_EQ(shift_tab[3].value(QStringLiteral("modifiers")).toInt(), 0);
    EXPECT_THROW(key_press_events(QStringLiteral("Hyper")), std::invalid_argument);
}

} // namespace
