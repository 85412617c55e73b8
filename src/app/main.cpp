#include <QApplication>

#include "app/app.h"
#include "app/application_setup.h"
#include "host/installed_printer_ips.h"
#include "run/system_run.h"
#include "ui/display_work.h"
#ifdef TAVELIN_HAS_CORE_DUMP_SWITCH
#include "platform/core_dumps.h"
#endif
#ifdef TAVELIN_HAS_STANDARD_STREAMS
#include "platform/standard_streams.h"
#endif
#ifdef TAVELIN_HAS_UTF8_CONSOLE
#include "platform/utf8_console.h"
#endif

int main(int argc, char *argv[])
{
#ifdef TAVELIN_HAS_STANDARD_STREAMS
    tavelin::platform::keep_standard_streams_open();
#endif
#ifdef TAVELIN_HAS_CORE_DUMP_SWITCH
    tavelin::platform::disable_core_dumps();
#endif
#ifdef TAVELIN_HAS_UTF8_CONSOLE
    tavelin::platform::enable_utf8_console();
#endif
    QApplication application(argc, argv);
    tavelin::prepare_application(application);

    // The engine's waits keep the window painted and answering the window system; input stays queued.
    tavelin::App window([] { return tavelin::get_installed_printer_ips(); },
        tavelin::system_register_function(tavelin::process_display_work));
    window.show();
    return application.exec();
}
