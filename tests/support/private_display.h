#pragma once

#include <string>
#include <sys/types.h>

#include <QString>

namespace tavelin::test {

// An X display of the test's own: Xvfb on a display number it picks itself, optionally with the
// openbox window manager on it, as an operator's desktop would have. Both end with this object, and
// with the test program however that ends (an interruption through the interruption guard, a crash
// through the parent-death signal).
class PrivateDisplay final
{
public:
    enum class WindowManager {
        none,
        openbox,
    };

    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    explicit PrivateDisplay(const char *screen, WindowManager window_manager = WindowManager::none);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // ":N" once the display takes clients (and the window manager has taken the screen); empty when
    // something did not start.
    QString name() const { return m_name; }
    QString startup_error() const { return m_error; }

private:
    bool start_server(const char *screen);
    bool start_window_manager();
    bool window_manager_running() const;

    pid_t m_server = -1;
    pid_t m_window_manager = -1;
    QString m_name;
    QString m_error;
};

} // namespace tavelin::test
