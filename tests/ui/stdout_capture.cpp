/*
 * Diverts the process's standard output descriptor to a temporary file and puts the saved one back
 * at the end.
 */
#include "stdout_capture.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define STDOUT_FILENO 1
#else
#include <unistd.h>
#endif

#include <QFile>

namespace tavelin::test {

StdoutCapture::StdoutCapture()
{
    m_file.open();
    // Text buffered before the switch must leave now, or it would end up in the file as captured
    // output.
    std::fflush(stdout);
    m_saved_fd = dup(STDOUT_FILENO);
    dup2(m_file.handle(), STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    dup2(m_saved_fd, STDOUT_FILENO);
    close(m_saved_fd);
}

QByteArray StdoutCapture::text()
{
    std::fflush(stdout);
    // A file of its own: the redirected descriptor shares m_file's position.
    QFile reader(m_file.fileName());
    reader.open(QIODevice::ReadOnly);
    return reader.readAll();
}

} // namespace tavelin::test
