/*
 * Fetches the simulator's state with one blocking GET over loopback and parses the reply as JSON.
 */
#include "console-sim/sim_state_client.h"

#include <QJsonDocument>

#include <httplib.h>

#include "console-sim/console_paths.h"

namespace tavelin::sim {

std::optional<QJsonObject> fetch_sim_state(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    const auto response = client.Get(paths::sim_state);
    if (!response || response->status != 200)
        return std::nullopt;
    // A 200 body that is not a JSON object gives an empty object, not nullopt.
    return QJsonDocument::fromJson(QByteArray::fromStdString(response->body)).object();
}

} // namespace tavelin::sim
