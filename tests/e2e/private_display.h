#pragma once

#include <memory>

#include <QProcess>
#include <QString>

namespace tavelin::test {

// An X display of the test's own: Xvfb on a free display number with the openbox window manager on
// it, as an operator's desktop would have. Both end with this object, and with the test process
// should it die first.
class PrivateDisplay final
{
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // ":N" once the window manager has taken the screen; empty when something did not start.
    QString name() const { return m_name; }
    QString startup_error() const { return m_error; }

private:
    bool start_server();
    bool start_window_manager();
    bool window_manager_running() const;

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_window_manager;
    QString m_name;
    QString m_error;
};

} // namespace tavelin::test
