#pragma once

#include <set>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavelin {

// The printer addresses a query found: dotted-quad IPv4 texts only (four groups of one to three
// digits, group values not checked), each once, listed in ascending order of character codes.
class PrinterIpSet final
{
public:
    static bool is_dotted_quad(const QString &text);
    // A query's output as text: undecodable bytes are dropped rather than replaced, so they cannot
    // turn a line into a non-address; split at LF, CRLF or a lone CR.
    static QStringList output_lines(const QByteArray &output);

    // Keeps `candidate` when it is a dotted-quad address.
    void add_if_address(const QString &candidate);
    QStringList sorted() const { return QStringList(m_addresses.begin(), m_addresses.end()); }

private:
    std::set<QString> m_addresses; // QString's ordering compares UTF-16 code units, no locale
};

} // namespace tavelin
