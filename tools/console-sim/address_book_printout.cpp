/*
 * Asks a running simulator for its state as JSON and writes its address book as a numbered list,
 * with status 0 on success, 1 when no state comes back and 2 for an unusable address.
 */
#include "console-sim/address_book_printout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "console-sim/sim_state_client.h"

namespace tavelin::sim {

int print_address_book(const std::string &host_port, std::ostream &out, std::ostream &err)
{
    const std::size_t colon = host_port.rfind(':');
    const std::string host = host_port.substr(0, colon);
    bool port_ok = false;
    const int port
        = colon == std::string::npos ? 0 : QString::fromStdString(host_port.substr(colon + 1)).toInt(&port_ok);
    if (!port_ok || port <= 0 || port > 65535 || (host != "127.0.0.1" && host != "localhost")) {
        err << "--print-address-book takes 127.0.0.1:PORT (this tool talks to loopback only)\n";
        return 2;
    }

    const std::optional<QJsonObject> state = fetch_sim_state(port);
    if (!state) {
        err << "no simulator answers at 127.0.0.1:" << port << "\n";
        return 1;
    }
    const QJsonArray entries = state->value(QStringLiteral("entries")).toArray();
    out << "주소록: " << entries.size() << "건\n";
    int number = 0;
    for (const auto &value : entries) {
        const QJsonObject entry = value.toObject();
        // A missing key, or a value that is not a JSON string, prints as empty text: toString()
        // does not convert numbers.
        const auto text = [&](const char *key) { return entry.value(QString::fromUtf8(key)).toString().toStdString(); };
        out << ++number << ". " << text("name") << " | " << text("protocol") << " | " << text("server") << ":"
            << text("port") << " | " << text("account") << "\n";
    }
    return 0;
}

} // namespace tavelin::sim
