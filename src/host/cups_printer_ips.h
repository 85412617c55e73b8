#pragma once

#include <QString>
#include <QStringList>

namespace tavelin {

class ProcessRunner;

// The printers CUPS knows (`lpstat -v`) whose device URI names a dotted-quad IPv4 host, such as
// socket://192.0.2.5:9100 or ipp://192.0.2.5/ipp/print: the hosts, each once, sorted by character
// codes. Any problem gives an empty list.
QStringList cups_printer_ips(ProcessRunner &runner);

// The host of a device URI "scheme://[user@]host[:port][/path]", without user info and port; empty
// when the URI has no such authority (usb:/, a file path) or names an IPv6 address in brackets.
QString device_uri_host(const QString &uri);

} // namespace tavelin
