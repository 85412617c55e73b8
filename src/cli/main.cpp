#include <QCoreApplication>

#include "cli/cli_main.h"
#include "platform/broken_pipe.h"
#include "platform/core_dumps.h"
#include "platform/standard_streams.h"
#include "platform/utf8_terminal.h"
#include "run/system_run.h"

int main(int argc, char *argv[])
{
    tavelin::platform::keep_standard_streams_open();
    tavelin::platform::disable_core_dumps();
    tavelin::platform::ignore_broken_pipe();
    tavelin::platform::enable_utf8_terminal();
    QCoreApplication app(argc, argv);
    return tavelin::cli_main(QCoreApplication::arguments().mid(1), tavelin::engine_run_functions());
}
