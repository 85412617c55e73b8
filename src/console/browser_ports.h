#pragma once

#include <QString>

namespace tavelin {

// True for a port that Chromium-based browsers never connect to over HTTP, whatever answers there:
// they fail such a page at once with net::ERR_UNSAFE_PORT. The list is the one Chromium 156 refuses,
// measured by loading every port from 1 to 65535.
bool is_port_refused_by_browser(int port);

// The problem of a printer address whose port the browser refuses ("host:port" or "[v6]:port"), or
// nothing; an address without a port, or one that is no such form, has none.
QString refused_port_problem(const QString &address);

} // namespace tavelin
