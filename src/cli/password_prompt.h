#pragma once

#include <optional>
#include <string>

// Reading a secret from the operator's terminal. Qt-free, one implementation per system.
namespace tavelin {

// True when standard input is an interactive terminal.
bool stdin_is_terminal();

// Writes `prompt` to standard error and reads one line from the terminal without echoing it.
// Returns the line as UTF-8 without its line break, or no value when nothing could be read.
std::optional<std::string> read_secret_line(const std::string &prompt);

} // namespace tavelin
