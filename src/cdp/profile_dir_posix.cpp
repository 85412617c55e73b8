#include "cdp/browser_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "cdp/owner_marker_posix.h"
#include "cdp/stray_helpers.h"

namespace tavelin::cdp {

namespace fs = std::filesystem;

namespace {

constexpr const char *marker_name = "owner.pid";
// In the profile: a link to the browser's own temporary folder under /tmp.
constexpr const char *browser_temp_link = "tmp";
// The browser's singleton socket lies in its temporary folder, and a socket's path is limited to
// 107 bytes: /tmp keeps it short whatever the caller's TMPDIR is.
constexpr const char *short_temp_root = "/tmp";
constexpr const char *random_part = "XXXXXX";
// A folder that a launch has just made holds its marker within milliseconds.
constexpr std::time_t empty_folder_grace_s = 60;

std::string temp_root()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string root = (tmp && *tmp) ? std::string(tmp) : std::string("/tmp");
    std::error_code code;
    const fs::path absolute = fs::absolute(root, code);
    if (!code)
        root = absolute.lexically_normal().string();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::string profile_prefix(const std::string &app_name)
{
    return app_name + "-profile-";
}

std::string browser_temp_prefix(const std::string &app_name)
{
    return app_name + "-tmp-";
}

// Exactly what mkdtemp makes of `prefix` + XXXXXX.
bool has_our_form(const std::string &name, const std::string &prefix)
{
    if (name.size() != prefix.size() + std::strlen(random_part) || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A real folder (not a link) of this user.
bool is_own_folder(const fs::path &path, struct stat &info)
{
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

std::optional<OwnerIdentity> marker_owner(const fs::path &dir)
{
    const auto text = read_marker_file((dir / marker_name).string());
    return text ? parse_marker(*text) : std::nullopt;
}

bool write_marker(const fs::path &dir)
{
    const std::string text = marker_text(current_owner());
    const int fd = ::open((dir / marker_name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// A fresh private folder `root`/`prefix`XXXXXX with our marker; empty on failure.
std::string make_marked_dir(const std::string &root, const std::string &prefix, std::string &error)
{
    std::string pattern = root + "/" + prefix + random_part;
    if (!::mkdtemp(pattern.data())) {
        error = "브라우저 프로필 폴더를 만들 수 없습니다(" + root + "): " + std::strerror(errno);
        return {};
    }
    ::chmod(pattern.c_str(), 0700);
    if (!write_marker(pattern)) {
        error = "브라우저 프로필 폴더에 표식을 쓸 수 없습니다";
        std::error_code ignored;
        fs::remove_all(pattern, ignored);
        return {};
    }
    return pattern;
}

// The browser's temporary folder that the profile links to, if the link leads to a folder of this
// user with the name that the profile's own launch gives it: /tmp/NAME-tmp-XXXXXX for NAME-profile-XXXXXX.
std::optional<fs::path> linked_browser_temp(const fs::path &profile)
{
    const std::string name = profile.filename().string();
    const std::size_t tail = profile_prefix("").size() + std::strlen(random_part);
    const std::string app_name = name.substr(0, name.size() - std::min(tail, name.size()));
    if (name.size() <= tail || !has_our_form(name, profile_prefix(app_name)))
        return std::nullopt;
    std::error_code code;
    const fs::path link = profile / browser_temp_link;
    if (!fs::is_symlink(fs::symlink_status(link, code)))
        return std::nullopt;
    const fs::path target = fs::read_symlink(link, code);
    struct stat info
    {
    };
    if (code || target.parent_path() != short_temp_root
        || !has_our_form(target.filename().string(), browser_temp_prefix(app_name)) || !is_own_folder(target, info))
        return std::nullopt;
    return target;
}

// The linked temporary folder is judged by its own marker: it goes with the profile when it names
// the profile's own driver or one known gone, never when another live run has it.
bool goes_with_profile(const fs::path &profile, const fs::path &temp)
{
    const auto temp_owner = marker_owner(temp);
    if (!temp_owner)
        return false;
    const auto profile_owner = marker_owner(profile);
    return (profile_owner && *profile_owner == *temp_owner) || owner_state(*temp_owner) == OwnerState::gone;
}

// Removes everything in `dir` but the marker, then the marker and the folder: a removal cut short
// by a dying browser leaves a folder that the next sweep still recognises as stale.
bool remove_marked_tree(const fs::path &dir)
{
    std::error_code code;
    bool others_left = false;
    for (const auto &child : fs::directory_iterator(dir, code)) {
        if (child.path().filename() == marker_name)
            continue;
        std::error_code child_code;
        if (child.path().filename() == browser_temp_link) {
            // The browser's temporary folder goes before the link that leads to it.
            const auto temp = linked_browser_temp(dir);
            if (temp && goes_with_profile(dir, *temp) && !remove_marked_tree(*temp)) {
                others_left = true;
                continue;
            }
        }
        fs::remove_all(child.path(), child_code);
        others_left = others_left || fs::exists(fs::symlink_status(child.path(), child_code));
    }
    if (!others_left) {
        fs::remove(dir / marker_name, code);
        fs::remove(dir, code);
    }
    return !fs::exists(fs::symlink_status(dir, code));
}

// What a sweep may do with a folder whose name has our form.
enum class Verdict { keep, remove, remove_if_empty };

Verdict judge(const fs::path &dir)
{
    struct stat info
    {
    };
    if (!is_own_folder(dir, info))
        return Verdict::keep;
    std::error_code code;
    if (!fs::exists(fs::symlink_status(dir / marker_name, code)))
        return std::time(nullptr) - info.st_mtime >= empty_folder_grace_s ? Verdict::remove_if_empty : Verdict::keep;
    const auto owner = marker_owner(dir);
    return owner && owner_state(*owner) == OwnerState::gone ? Verdict::remove : Verdict::keep;
}

void sweep_folder(const fs::path &root, const std::string &prefix, bool profiles)
{
    std::error_code code;
    fs::directory_iterator it(root, code);
    if (code)
        return;
    for (const auto &child : it) {
        if (!has_our_form(child.path().filename().string(), prefix))
            continue;
        switch (judge(child.path())) {
        case Verdict::keep:
            break;
        case Verdict::remove_if_empty:
            ::rmdir(child.path().c_str());
            break;
        case Verdict::remove:
            // A killed driver's browser is gone with it, but its crash handlers may still run.
            if (profiles)
                end_stray_helpers(child.path().string(), 0, 1000, {});
            remove_profile_dir(child.path().string(), 1000);
            break;
        }
    }
}

} // namespace

std::string create_profile_dir(const std::string &app_name, std::string &error)
{
    const std::string profile = make_marked_dir(temp_root(), profile_prefix(app_name), error);
    if (profile.empty())
        return {};
    std::string temp_error;
    const std::string temp = make_marked_dir(short_temp_root, browser_temp_prefix(app_name), temp_error);
    std::error_code code;
    if (!temp.empty())
        fs::create_directory_symlink(temp, fs::path(profile) / browser_temp_link, code);
    if (!temp.empty() && code)
        remove_marked_tree(temp);
    return profile;
}

bool remove_profile_dir_once(const std::string &path, bool &worth_retrying)
{
    // What is left is a dying browser's last writes: the next pass may find it gone.
    worth_retrying = true;
    return remove_marked_tree(path);
}

bool remove_profile_dir(const std::string &path, int retry_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(retry_ms);
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        bool worth_retrying = true;
        if (remove_profile_dir_once(path, worth_retrying))
            return true;
        if (std::chrono::steady_clock::now() + pause > deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(1000));
    }
}

void sweep_stale_profile_dirs(const std::string &app_name)
{
    sweep_folder(temp_root(), profile_prefix(app_name), true);
    // Temporary folders whose profile went without them (a driver killed between the two).
    sweep_folder(short_temp_root, browser_temp_prefix(app_name), false);
}

} // namespace tavelin::cdp
