/*
 * Builds a child's environment by walking the inherited variables once, dropping withheld ones and
 * swapping in settings where names match, then adding the settings that found no match. One
 * template does the work for narrow and wide strings, and the two public overloads just pick the
 * type.
 */
#include "cdp/child_environment.h"

#include <algorithm>

namespace tavelin::cdp {

namespace {

// Windows keeps per-drive folders in variables such as "=C:=C:\dir": their name starts with '='.
template <typename String> String name_of(const String &variable)
{
    // The search starts at the second character, so "=C:=C:\dir" gives the name "=C:". Without a
    // further '=' the whole string is the name.
    return variable.substr(0, variable.find(typename String::value_type('='), 1));
}

template <typename Char> Char ascii_upper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

template <typename String> bool same_name(const String &a, const String &b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) { return ascii_upper(x) == ascii_upper(y); });
}

template <typename String> bool withheld(const String &name)
{
    return std::any_of(std::begin(withheld_variables), std::end(withheld_variables), [&](const char *variable) {
        // Widening character by character works because the listed names are plain ASCII.
        const std::string narrow(variable);
        return same_name(name, String(narrow.begin(), narrow.end()));
    });
}

template <typename String>
std::vector<String> filtered(const std::vector<String> &inherited, const std::vector<String> &settings)
{
    std::vector<String> result;
    // Marks the settings that have already taken an inherited variable's place.
    std::vector<bool> placed(settings.size(), false);
    for (const String &variable : inherited) {
        const String name = name_of(variable);
        if (name.empty() || withheld(name))
            continue;
        const auto setting = std::find_if(settings.begin(), settings.end(),
            [&](const String &candidate) { return same_name(name_of(candidate), name); });
        if (setting == settings.end()) {
            result.push_back(variable);
        } else if (!placed[static_cast<std::size_t>(setting - settings.begin())]) {
            // If the inherited list holds a name twice, the setting goes in at the first place and
            // the later duplicate is dropped.
            placed[static_cast<std::size_t>(setting - settings.begin())] = true;
            result.push_back(*setting);
        }
    }
    for (std::size_t i = 0; i < settings.size(); ++i) {
        // A withheld name is refused here as well, so a setting cannot bring it back.
        if (!placed[i] && !withheld(name_of(settings[i])))
            result.push_back(settings[i]);
    }
    return result;
}

} // namespace

std::vector<std::string> child_environment(
    const std::vector<std::string> &inherited, const std::vector<std::string> &settings)
{
    return filtered(inherited, settings);
}

std::vector<std::wstring> child_environment(
    const std::vector<std::wstring> &inherited, const std::vector<std::wstring> &settings)
{
    return filtered(inherited, settings);
}

} // namespace tavelin::cdp
