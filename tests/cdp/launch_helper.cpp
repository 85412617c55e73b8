// Launches a browser, prints "<browser pid> <profile dir>" and waits to be killed.
#include <cstdio>
#include <unistd.h>

#include "isolated_launch.h"

int main()
{
    tavelin::cdp::CdpAutomation automation(tavelin::test::isolated_launch_options());
    const tavelin::cdp::CdpBrowser &browser = tavelin::test::launch_test_browser(automation);
    std::printf("%ld %s\n", browser.pid(), browser.profile_dir().toUtf8().constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
