// Any output of `lpstat -v`: no crash, and only dotted quads come out, each once, sorted.
#include <cstdint>
#include <cstdlib>

#include <QRegularExpression>

#include "host/cups_printer_ips.h"
#include "host/process_runner.h"

namespace {

// Takes the place of a real process: whatever program and arguments are asked for, the result
// carries the fuzzer's bytes as output.
class CannedRunner final : public tavelin::ProcessRunner
{
public:
    explicit CannedRunner(QByteArray output)
        : m_output(std::move(output))
    { }
    tavelin::ProcessResult run(const QString &, const QStringList &) override { return { true, 0, false, m_output }; }

private:
    QByteArray m_output;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CannedRunner runner(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QStringList addresses = tavelin::cups_printer_ips(runner);
    // Static, so the pattern is built once and not for each input.
    static const QRegularExpression dotted_quad(QStringLiteral("^(\\d{1,3}\\.){3}\\d{1,3}$"));
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (!dotted_quad.match(addresses[i]).hasMatch() || (i > 0 && !(addresses[i - 1] < addresses[i])))
            std::abort();
    }
    (void)tavelin::device_uri_host(
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
