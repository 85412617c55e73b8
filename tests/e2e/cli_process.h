#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tavelin::test {

struct CliResult
{
    int exit_code = -1;
    QString out;
    QString err;
};

// Runs tavelin-cli with `arguments`, standard input a pipe (never a terminal), and
// TAVELIN_ADMIN_PASSWORD set to `admin_pw` when given.
// The tavelin-cli under test.
QString cli_program();

CliResult run_cli(const QStringList &arguments, const QString *admin_pw = nullptr, int timeout_ms = 180000);
// The same with `input` written to standard input before it is closed.
CliResult run_cli_with_input(
    const QStringList &arguments, const QByteArray &input, const QString *admin_pw = nullptr, int timeout_ms = 180000);

// The messages of the timestamped lines of standard output, without their stamps.
QStringList messages(const CliResult &result);

// run_cli with standard output and standard error one pipe, as after `2>&1`: `out` holds both.
CliResult run_cli_one_stream(const QStringList &arguments, const QString *admin_pw = nullptr);

// Writes `content` to a file of the given directory and returns its path.
QString write_file(const QString &directory, const QString &name, const QByteArray &content);

} // namespace tavelin::test
