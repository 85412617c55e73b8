#pragma once

#include <QByteArray>
#include <QTemporaryFile>

namespace tavelin::test {

// Redirects standard output into a file for its lifetime; `text()` reads what was written so far.
class StdoutCapture final
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    QByteArray text();

private:
    QTemporaryFile m_file;
    int m_saved_fd = -1;
};

} // namespace tavelin::test
