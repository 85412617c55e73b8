/*
 * Checks how child_environment builds the variable list for a child process from the inherited
 * variables and a list of settings. Entries are NAME=value strings, and each case compares the
 * entire result, so order and duplicates matter as much as content. The second test passes wide
 * strings and no settings.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cdp/child_environment.h"

using tavelin::cdp::child_environment;
using Variables = std::vector<std::string>;

namespace {

TEST(ChildEnvironment, WithholdsThePasswordAndAppliesTheSettingsInPlace)
{
    struct Case
    {
        const char *what;
        Variables inherited;
        Variables settings;
        Variables expected;
    };
    // Matching goes by the name before the equals sign, which is why NOTE survives with the
    // password's name in its value. In the TMPDIR case the setting takes the first entry's place
    // and the later duplicate is dropped, leaving two entries from three.
    const Case cases[] = {
        { "the password goes, the rest keeps its order", { "PATH=/bin", "TAVELIN_ADMIN_PASSWORD=s3cret", "HOME=/root" },
            {}, { "PATH=/bin", "HOME=/root" } },
        { "an empty password goes too", { "TAVELIN_ADMIN_PASSWORD=", "A=1" }, {}, { "A=1" } },
        { "Windows names ignore case", { "Tavelin_Admin_Password=s3cret", "Path=C:\\" }, {}, { "Path=C:\\" } },
        { "a value that only mentions the name stays", { "NOTE=TAVELIN_ADMIN_PASSWORD=x" }, {},
            { "NOTE=TAVELIN_ADMIN_PASSWORD=x" } },
        { "a setting replaces its variable where it stood, once", { "TMPDIR=/tmp", "A=1", "TMPDIR=/var/tmp" },
            { "TMPDIR=/p/tmp" }, { "TMPDIR=/p/tmp", "A=1" } },
        { "a new setting comes last", { "A=1" }, { "XDG_CONFIG_HOME=/p/config" },
            { "A=1", "XDG_CONFIG_HOME=/p/config" } },
        { "a setting cannot bring the password back", { "A=1" }, { "TAVELIN_ADMIN_PASSWORD=x" }, { "A=1" } },
        { "per-drive folders and odd variables", { "=C:=C:\\work", "B" }, {}, { "=C:=C:\\work", "B" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(child_environment(c.inherited, c.settings), c.expected) << c.what;
}

TEST(ChildEnvironment, TheWideFormForWindowsBlocksBehavesTheSame)
{
    // The password's value is outside ASCII here, and the entry must still go because of its name
    // alone.
    const std::vector<std::wstring> inherited { L"=C:=C:\\", L"ALLUSERSPROFILE=C:\\ProgramData",
        L"TAVELIN_ADMIN_PASSWORD=\uBE44\uBC00", L"windir=C:\\windows" };
    EXPECT_EQ(child_environment(inherited),
        (std::vector<std::wstring> { L"=C:=C:\\", L"ALLUSERSPROFILE=C:\\ProgramData", L"windir=C:\\windows" }));
}

} // namespace
