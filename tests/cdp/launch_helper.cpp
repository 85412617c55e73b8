// Launches a browser, prints "<browser pid> <profile dir>" and waits to be killed.
#include <cstdio>
#include <unistd.h>

#include "cdp/cdp_automation.h"
#include "local_http_server.h"

int main()
{
    tavelin::cdp::LaunchOptions options;
    options.test_network_isolation = true;
    tavelin::cdp::CdpAutomation automation(options);
    auto &browser = dynamic_cast<tavelin::cdp::CdpBrowser &>(automation.launch(tavelin::test::chromium_qpath(), true));
    std::printf("%ld %s\n", browser.pid(), browser.profile_dir().toUtf8().constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
