#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace tavelin {

// What the command line asked for.
struct CliOptions
{
    QStringList printers; // in the order given
    std::optional<QString> admin_id;
    std::optional<QString> items_path;
    std::optional<QString> jobs; // as given; read by read_jobs
    std::optional<QString> report_path;
    std::optional<QString> skip_registered_path; // an earlier report whose registered rows are not run again
    bool check = false;
    std::optional<QString> failure_screenshot_dir; // where a failed run's screenshot is written
    bool headful = false;
    bool password_stdin = false;
    bool help = false;
    bool version = false;
};

struct CliArguments
{
    CliOptions options;
    QString problem; // set when the arguments cannot be read; nothing else is then meaningful
};

// Reads the arguments after the program's name: "--name value" or "--name=value" for the options
// with a value, of which only --printer may be repeated.
CliArguments parse_cli_arguments(const QStringList &arguments);

} // namespace tavelin
