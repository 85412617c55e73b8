/*
 * Brings up a private X server and a window manager on it, one after the other, because the
 * manager needs the display name that the server reports. If either stage fails, the constructor
 * stops what was started and empties the name, while the error text stays for the caller to read.
 * Whether the manager is ready is found by asking the display itself, not by trusting that its
 * process runs.
 */
#include "private_display.h"

#include <chrono>
#include <thread>

#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>

namespace tavelin::test {

namespace {

// The limit of each single wait, not of the whole start, which can therefore take longer than ten
// seconds.
constexpr int start_ms = 10000;

std::unique_ptr<QProcess> child_process()
{
    auto process = std::make_unique<QProcess>();
    // A test process that dies takes its display along.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    return process;
}

// Accepts null, since a server that fails to start leaves the window manager never created. The
// process is asked to end first and is killed only after five seconds.
void stop(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

} // namespace

PrivateDisplay::PrivateDisplay()
{
    if (start_server() && start_window_manager())
        return;
    // The manager is a client of the server, so it goes first, while its display still exists.
    stop(m_window_manager.get());
    stop(m_server.get());
    m_name.clear();
}

PrivateDisplay::~PrivateDisplay()
{
    stop(m_window_manager.get());
    stop(m_server.get());
}

bool PrivateDisplay::start_server()
{
    m_server = child_process();
    // Xvfb picks a free display number itself and writes it to the descriptor given.
    m_server->start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x900x24") });
    if (!m_server->waitForStarted(start_ms)) {
        m_error = QStringLiteral("Xvfb: ") + m_server->errorString();
        return false;
    }
    QByteArray number;
    // The number may arrive in pieces, so reading goes on until the newline, or until the server
    // ends or stays silent for the limit. "17\n" becomes 17 and the name ":17"; empty output does
    // not parse and is reported as an error.
    while (!number.contains('\n') && m_server->waitForReadyRead(start_ms))
        number += m_server->readAllStandardOutput();
    bool ok = false;
    const int display = QString::fromUtf8(number).trimmed().toInt(&ok);
    if (!ok) {
        m_error
            = QStringLiteral("Xvfb did not report its display: ") + QString::fromUtf8(m_server->readAllStandardError());
        return false;
    }
    m_name = QStringLiteral(":%1").arg(display);
    return true;
}

bool PrivateDisplay::start_window_manager()
{
    m_window_manager = child_process();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    m_window_manager->setProcessEnvironment(environment);
    m_window_manager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its standard output is dropped, while its error output goes straight to the test's own.
    m_window_manager->setStandardOutputFile(QProcess::nullDevice());
    m_window_manager->start(QStringLiteral("openbox"), {});
    if (!m_window_manager->waitForStarted(start_ms)) {
        m_error = QStringLiteral("openbox: ") + m_window_manager->errorString();
        return false;
    }
    // The browser's window must come up under the manager, as on a desktop: wait until it has taken
    // the screen.
    QElapsedTimer waited;
    waited.start();
    while (!window_manager_running()) {
        // The state is checked too, so a manager that exits early is reported at once and not
        // after the full limit.
        if (waited.elapsed() > start_ms || m_window_manager->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("openbox did not take the screen");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A window manager that follows the desktop conventions names its check window on the root window.
bool PrivateDisplay::window_manager_running() const
{
    QProcess query;
    query.start(QStringLiteral("xprop"),
        { QStringLiteral("-display"), m_name, QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
    if (!query.waitForFinished(start_ms))
        return false;
    // The exit status is not enough: xprop also ends normally when the property is not set, and
    // only a set one prints a window id.
    return query.exitCode() == 0 && query.readAllStandardOutput().contains("window id");
}

} // namespace tavelin::test
