/*
 * Builds NAME=value strings that point three per-user folders into the given profile; on Windows
 * the list is empty.
 */
#include "cdp/profile_environment.h"

#include <filesystem>
#include <system_error>

namespace tavelin::cdp {

std::vector<std::string> profile_environment([[maybe_unused]] const std::string &profile_dir)
{
#ifdef _WIN32
    return {};
#else
    // The browser honours these where it ignores --crash-dumps-dir.
    const struct
    {
        const char *variable;
        const char *folder;
    } homes[] = { { "XDG_CONFIG_HOME", "config" }, { "XDG_CACHE_HOME", "cache" }, { "TMPDIR", "tmp" } };
    std::vector<std::string> settings;
    for (const auto &home : homes) {
        // For the profile /x/p the first round gives XDG_CONFIG_HOME=/x/p/config.
        std::filesystem::path path = std::filesystem::path(profile_dir) / home.folder;
        std::error_code ignored;
        // The profile's link to a short temporary folder of its own (see create_profile_dir).
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored))) {
            settings.push_back(
                std::string(home.variable) + "=" + std::filesystem::read_symlink(path, ignored).string());
            continue;
        }
        // Makes one level only, so the profile itself must exist already. A folder that is already
        // there is no error, and the setting is added even when creation fails.
        std::filesystem::create_directory(path, ignored);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        settings.push_back(std::string(home.variable) + "=" + path.string());
    }
    return settings;
#endif
}

} // namespace tavelin::cdp
