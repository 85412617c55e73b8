#pragma once

#include "cdp/browser_process.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tavelin::wintest {

std::wstring program_dir();
std::string stand_in_path();
bool running_under_wine();

std::wstring widen(const std::string &utf8);
std::string narrow(const std::wstring &wide);

// A fresh folder under %TEMP%, removed at the end.
class TempDir final
{
public:
    TempDir();
    ~TempDir();
    const std::wstring &path() const { return path_; }

private:
    std::wstring path_;
};

std::unique_ptr<cdp::BrowserProcess> spawn_stand_in(const std::vector<std::string> &flags);
// Sends one NUL-terminated command.
bool send_command(cdp::BrowserProcess &process, const std::string &json);
// Blocks for the next NUL-terminated reply; empty at end of pipe.
std::string read_message(cdp::BrowserProcess &process);
// Everything the process writes to stderr until the pipe ends.
std::string read_all_stderr(cdp::BrowserProcess &process);
// The number after "key": in a reply, or -1.
long long number_in(const std::string &message, const std::string &key);

bool process_alive(HANDLE process);
HANDLE open_for_wait(unsigned long pid);
std::uint64_t process_creation_time(HANDLE process);

} // namespace tavelin::wintest
