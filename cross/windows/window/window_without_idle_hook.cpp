#include <QApplication>

#include "app/app.h"
#include "app/application_setup.h"
#include "host/installed_printer_ips.h"
#include "platform/standard_streams.h"
#include "platform/utf8_terminal.h"
#include "run/system_run.h"

// The product's window wired as src/app/main.cpp does, except that the engine's waits get no idle
// hook: the window is then not served while a run waits, which the hung-window check must see.
int main(int argc, char *argv[])
{
    tavelin::platform::keep_standard_streams_open();
    tavelin::platform::enable_utf8_terminal();
    QApplication application(argc, argv);
    tavelin::prepare_application(application);

    tavelin::App window(
        [] { return tavelin::get_installed_printer_ips(); }, tavelin::engine_run_functions().register_items);
    window.show();
    return application.exec();
}
