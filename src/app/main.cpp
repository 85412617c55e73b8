#include <QApplication>

#include "app/app.h"
#include "app/application_setup.h"
#include "host/installed_printer_ips.h"
#include "platform/core_dumps.h"
#include "platform/standard_streams.h"
#include "platform/utf8_terminal.h"
#include "run/system_run.h"
#include "ui/display_work.h"

int main(int argc, char *argv[])
{
    tavelin::platform::keep_standard_streams_open();
    tavelin::platform::disable_core_dumps();
    tavelin::platform::enable_utf8_terminal();
    QApplication application(argc, argv);
    tavelin::prepare_application(application);

    // The engine's waits keep the window painted and answering the window system, and let the stop
    // button take its press; the window drops every other input made during a run.
    tavelin::App window([] { return tavelin::get_installed_printer_ips(); },
        tavelin::engine_run_functions({}, tavelin::process_run_events).register_items);
    window.show();
    return application.exec();
}
