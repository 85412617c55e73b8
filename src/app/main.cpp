#include <QApplication>

#include "app/app.h"
#include "app/application_setup.h"
#include "host/installed_printer_ips.h"
#include "run/system_run.h"
#ifdef TAVELIN_HAS_CORE_DUMP_SWITCH
#include "platform/core_dumps.h"
#endif
#ifdef TAVELIN_HAS_UTF8_CONSOLE
#include "platform/utf8_console.h"
#endif

int main(int argc, char *argv[])
{
#ifdef TAVELIN_HAS_CORE_DUMP_SWITCH
    tavelin::platform::disable_core_dumps();
#endif
#ifdef TAVELIN_HAS_UTF8_CONSOLE
    tavelin::platform::enable_utf8_console();
#endif
    QApplication application(argc, argv);
    tavelin::prepare_application(application);

    tavelin::App window([] { return tavelin::get_installed_printer_ips(); }, tavelin::system_register_function());
    window.show();
    return application.exec();
}
