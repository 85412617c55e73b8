/*
 * Parses the options, then either prints an address book or binds a server and serves on the main
 * thread until it stops; the exit code is 2 for bad options and 1 if binding or serving fails.
 */
#include <iostream>

#include <QCoreApplication>

#include "console-sim/address_book_printout.h"
#include "console-sim/console_sim_server.h"
#include "console-sim/sim_options.h"

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const tavelin::sim::SimOptionsResult parsed = tavelin::sim::parse_sim_options(QCoreApplication::arguments());
    if (!parsed.options) {
        (parsed.help_requested ? std::cout : std::cerr) << parsed.message.toStdString() << std::endl;
        return parsed.help_requested ? 0 : 2;
    }
    if (!parsed.options->print_address_book.empty())
        return tavelin::sim::print_address_book(parsed.options->print_address_book, std::cout, std::cerr);

    tavelin::sim::ConsoleSimServer server(*parsed.options);
    const int port = server.bind();
    if (port < 0) {
        std::cerr << "tavelin-console-sim: cannot listen on 127.0.0.1:" << parsed.options->port << std::endl;
        return 1;
    }
    // Standard output gets the port alone, flushed before serve() blocks, so a parent process can
    // read which port was picked for 0.
    std::cout << port << std::endl;
    std::cerr << "tavelin-console-sim: http://127.0.0.1:" << port << "/web/guest/ko/websys/webArch/mainFrame.cgi"
              << std::endl;
    return server.serve() ? 0 : 1;
}
