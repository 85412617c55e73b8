#include <QApplication>

#include "app/app.h"
#include "app/application_setup.h"
#include "host/installed_printer_ips.h"
#include "run/system_run.h"
#include "platform/core_dumps.h"
#include "platform/utf8_console.h"

int main(int argc, char *argv[])
{
    tavelin::platform::disable_core_dumps();
    tavelin::platform::enable_utf8_console();
    QApplication application(argc, argv);
    tavelin::prepare_application(application);

    tavelin::App window([] { return tavelin::get_installed_printer_ips(); }, tavelin::system_register_function());
    window.show();
    return application.exec();
}
