#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace tavelin::test {

// Makes SIGINT, SIGTERM and SIGHUP end the test program tidily: its child processes get SIGTERM
// (and up to five seconds to end), the folders kept through `remove_on_interrupt` are removed, a
// line says so on standard error, and the program ends with 128 + the signal's number. Without it
// a Ctrl+C in the middle of a whole run leaves the run's programs and folders behind.
void install_interrupt_guard();

// The folders are removed if the program is interrupted while they are kept.
void remove_on_interrupt(const QStringList &paths);
void keep_on_interrupt(const QString &path);

// `process` gets SIGTERM when this program ends in any way, a crash included.
void end_with_this_program(QProcess &process);

} // namespace tavelin::test
