// Which leftover folders a launch's sweep removes: only ours, by the form of their name and by a
// marker that names a driver known to be gone.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cdp/browser_process.h"
#include "process_probe.h"
#include "scoped_tmpdir.h"
#include "stand_in_process.h"

using namespace tavelin;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A TMPDIR of this test alone, restored and removed at the end.
class OwnTempDir final
{
public:
    // Members are built in the order of their declaration, so the folder exists before m_tmpdir is
    // constructed from its path. Swapping the two declarations would hand m_tmpdir a string that
    // has not been constructed yet.
    OwnTempDir()
        : m_path(make_temp())
        , m_tmpdir(m_path)
    { }
    ~OwnTempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would terminate the test program. Links inside are removed as links, so the
        // folders they lead to under /tmp are left to ShortTempsRemoved.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string &path() const { return m_path; }

private:
    static std::string make_temp()
    {
        // mkdtemp writes the six random characters over the X's in place, so it needs a writable
        // buffer.
        std::string pattern = "/tmp/tvsweep-XXXXXX";
        return ::mkdtemp(pattern.data());
    }

    std::string m_path;
    test::ScopedTmpdir m_tmpdir;
};

// An app name of this test alone, so that no other test's launch sweeps its folders.
const std::string app = "tvsweep" + std::to_string(::getpid());
// The extra word comes before the number, so neither name is a prefix of the other: with pid 42
// they are tvsweep42 and tvsweepother42.
const std::string other_app = "tvsweepother" + std::to_string(::getpid());

// The short temporary folders under /tmp of this test's app names, removed at the end whatever
// their markers say (a profile with an edited marker leaves its folder to the sweep).
class ShortTempsRemoved final
{
public:
    ShortTempsRemoved() = default;
    ~ShortTempsRemoved()
    {
        std::error_code ignored;
        for (const auto &listed : fs::directory_iterator("/tmp", ignored)) {
            const std::string name = listed.path().filename().string();
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // "-tmp-" after the number keeps pid 42 from matching the folders of pid 421.
            if (name.rfind(app + "-tmp-", 0) == 0 || name.rfind(other_app + "-tmp-", 0) == 0)
                fs::remove_all(listed.path(), ignored);
        }
    }
    ShortTempsRemoved(const ShortTempsRemoved &) = delete;
    ShortTempsRemoved &operator=(const ShortTempsRemoved &) = delete;
};

// The marker of such a profile names this process, which is alive during the sweep. EXPECT is used
// because ASSERT cannot return from a function that has a value to return.
std::string make_profile()
{
    std::string error;
    const std::string profile = cdp::create_profile_dir(app, error);
    EXPECT_FALSE(profile.empty()) << error;
    return profile;
}

// Profiles made by a driver that has exited since.
std::vector<std::string> profiles_of_an_exited_driver(int count)
{
    // The child's memory is its own after the fork, so the paths come back through this pipe, one
    // per line.
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        std::string paths;
        for (int i = 0; i < count; ++i) {
            std::string error;
            paths += cdp::create_profile_dir(app, error) + "\n";
        }
        // The parent reads only after the child has exited, so all paths must fit into the pipe's
        // buffer; a few short paths do. _exit then leaves without running the test program's exit
        // handlers a second time.
        [[maybe_unused]] const ssize_t ignored = ::write(out[1], paths.data(), paths.size());
        ::_exit(0);
    }
    ::close(out[1]);
    ::waitpid(child, nullptr, 0);
    std::vector<std::string> profiles;
    // Reading ends at end of file because the child is gone and the parent closed its own write
    // end above. With that end still open the read would wait for ever.
    std::string text = test::read_text("/proc/self/fd/" + std::to_string(out[0]));
    ::close(out[0]);
    // Each path ends with a newline, so the search after the last one finds nothing and ends the
    // loop. "a\nb\n" gives "a" with start moving to 2, then "b" with start moving to 4.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        profiles.push_back(text.substr(start, end - start));
    EXPECT_EQ(profiles.size(), static_cast<std::size_t>(count));
    return profiles;
}

// The profile's marker with one field replaced: "start" on its first line ("PID START"), the others
// on lines of their own ("boot=…").
void set_marker_field(const std::string &profile, const std::string &key, const std::string &value)
{
    // The whole text is read before the stream below truncates the same file.
    const std::string marker = profile + "/owner.pid";
    const std::string text = test::read_text(marker);
    // With "start" and the value 1, "4242 98765" becomes "4242 1", so the pid survives. Other keys
    // match from the newline before them to the end of their line; if no such line exists the text
    // is written back unchanged. The value is part of a replacement format, so a "$" in it would
    // be special.
    std::ofstream(marker, std::ios::trunc)
        << (key == "start" ? std::regex_replace(text, std::regex("^([0-9]+) [0-9]+"), "$1 " + value)
                           : std::regex_replace(text, std::regex("\n" + key + "=[^\n]*"), "\n" + key + "=" + value));
}

std::string marker_pid(const std::string &folder)
{
    const std::string text = test::read_text(folder + "/owner.pid");
    return text.substr(0, text.find(' '));
}

// Must come after the last change inside the folder, since creating an entry there sets the
// folder's modification time to now again.
void age(const std::string &path)
{
    const fs::file_time_type then = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(path, then);
}

// The sweep in a child of its own, so that one that hangs fails the test instead of stalling it.
bool sweep_ends_within(std::chrono::seconds limit)
{
    // The sweep runs under the child's pid, while the markers from make_profile name the parent,
    // which stays alive here waiting for it.
    const pid_t child = ::fork();
    if (child == 0) {
        cdp::sweep_stale_profile_dirs(app);
        ::_exit(0);
    }
    int status = 0;
    // waitpid with WNOHANG returns 0 while the child runs and its pid once it has ended, which
    // also reaps it and fills status.
    const bool ended = test::eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, limit);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // A child that was killed by a signal counts as a failure too. ended is tested first because
    // status is still 0 after a timeout and would read as a clean exit.
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder of our form under `dir` holding a user's file and, as its marker, what `plant` makes.
std::string planted(
    const std::string &dir, const std::string &name, const std::function<void(const std::string &)> &plant)
{
    // The extra file keeps the folder from counting as empty and the ageing keeps it from counting
    // as new, so the marker alone is left to decide.
    const std::string path = dir + "/" + name;
    fs::create_directory(path);
    std::ofstream(path + "/keep.txt") << "x";
    plant(path + "/owner.pid");
    age(path);
    return path;
}

struct SweepCase
{
    const char *what;
    // Where links are involved, the returned folder is the one a link leads to, since that is what
    // must survive.
    std::function<std::string(const std::string &temp)> make; // returns the folder
    bool removed;
};

// All folders are made first, one sweep runs over them together, and then each is compared with
// its expectation. Of the four exited profiles, 0 stays whole, 1 is deleted so that its temporary
// folder is orphaned, and 2 and 3 get their "tmp" links turned elsewhere.
TEST(ProfileSweep, RemovesOnlyFoldersOfOurFormWhoseMarkerNamesADriverKnownGone)
{
    const OwnTempDir temp;
    const ShortTempsRemoved short_temps;
    // A changed boot id is expected to prove the driver gone only on the same machine, so that
    // case expects no removal where there is no machine id to compare.
    const bool have_machine_id = !test::read_text("/etc/machine-id").empty();
    const std::vector<std::string> exited = profiles_of_an_exited_driver(4);
    const std::string gone_marker = test::read_text(exited[2] + "/owner.pid");
    const auto plain_folder = [](const std::string &path, const std::string &file) {
        fs::create_directories(path);
        std::ofstream(path + "/" + file) << "x";
        return path;
    };
    // The profile is made when the returned function is called, not while the table is built. The
    // captures are by value because the references would dangle once this outer function has
    // returned. The folder argument goes unused, as TMPDIR already points there.
    const auto edited = [](const std::string &key, const std::string &value) {
        return [key, value](const std::string &) {
            const std::string profile = make_profile();
            set_marker_field(profile, key, value);
            return profile;
        };
    };
    // "notes" has five characters, while the names meant to have our form end in six, such as
    // Ab3dE9.
    const SweepCase cases[] = {
        { "a word where the random part goes, no marker",
            [&](const std::string &dir) { return plain_folder(dir + "/" + app + "-profile-notes", "important.txt"); },
            false },
        { "the bare prefix",
            [&](const std::string &dir) { return plain_folder(dir + "/" + app + "-profile-", "keep.txt"); }, false },
        { "our form without a marker, old",
            [&](const std::string &dir) {
                const std::string path = plain_folder(dir + "/" + app + "-profile-Ab3dE9", "keep.txt");
                age(path);
                return path;
            },
            false },
        { "our form with a marker of another form (pid and start only)",
            [&](const std::string &dir) {
                const std::string path = plain_folder(dir + "/" + app + "-profile-Ab3dE8", "keep.txt");
                // Written before the ageing, so the folder still looks an hour old and its youth
                // cannot be what spares it.
                std::ofstream(path + "/owner.pid") << "999999 12345\n";
                age(path);
                return path;
            },
            false },
        { "a link of our form to a folder",
            [&](const std::string &dir) {
                const std::string target = plain_folder(dir + "/elsewhere", "keep.txt");
                fs::create_directory_symlink(target, dir + "/" + app + "-profile-Link01");
                return target;
            },
            false },
        { "our form, empty and old",
            [&](const std::string &dir) {
                // This case and the next differ only in age: an empty folder an hour old goes, one
                // made just now stays.
                const std::string path = dir + "/" + app + "-profile-Empty1";
                fs::create_directory(path);
                age(path);
                return path;
            },
            true },
        { "our form, empty and new: a launch that is writing its marker",
            [&](const std::string &dir) {
                const std::string path = dir + "/" + app + "-profile-Empty2";
                fs::create_directory(path);
                return path;
            },
            false },
        { "marked by this live process", [](const std::string &) { return make_profile(); }, false },
        { "marked by a driver that has exited", [&](const std::string &) { return exited[0]; }, true },
        { "marked by this pid with another start time", edited("start", "1"), true },
        { "marked in another pid namespace", edited("pidns", "pid:[1]"), false },
        { "marked on another machine",
            [&](const std::string &dir) {
                // Both fields change here. With boot alone changed, this would be the next case,
                // where the machine is the same and the driver must have ended with the restart.
                const std::string profile = edited("boot", "00000000-0000-0000-0000-000000000000")(dir);
                set_marker_field(profile, "machine", "another-machine");
                return profile;
            },
            false },
        { "marked on this machine before it restarted", edited("boot", "00000000-0000-0000-0000-000000000000"),
            have_machine_id },
        // Markers that no run of ours wrote; reading a FIFO would wait for a writer for ever.
        { "our form with a FIFO as its marker",
            [&](const std::string &dir) {
                return planted(dir, app + "-profile-Fifo01", [](const std::string &m) { ::mkfifo(m.c_str(), 0600); });
            },
            false },
        { "a temporary folder of our form under /tmp with a FIFO as its marker",
            [&](const std::string &) {
                // Lies outside the test's own TMPDIR, so ShortTempsRemoved has to clean it up.
                return planted("/tmp", app + "-tmp-Fifo02", [](const std::string &m) { ::mkfifo(m.c_str(), 0600); });
            },
            false },
        { "our form whose marker is a link to a gone driver's marker",
            [&](const std::string &dir) {
                // The link leads to a genuine marker of an exited driver, so a sweep that followed
                // it would judge this folder stale.
                return planted(dir, app + "-profile-Link02",
                    [&](const std::string &m) { fs::create_symlink(exited[2] + "/owner.pid", m); });
            },
            false },
        { "our form with a gone driver's marker padded beyond a marker's size",
            [&](const std::string &dir) {
                return planted(dir, app + "-profile-Large1", [&](const std::string &m) {
                    // The genuine marker comes first and 605 bytes follow, so a reader that cut
                    // the text at its limit and used the beginning would take the driver for gone.
                    std::ofstream(m) << gone_marker << "pad=" << std::string(600, 'x') << "\n";
                });
            },
            false },
        { "the live temporary folder of another run that a stale profile links to",
            [&](const std::string &) {
                // The path is read from the link of a profile whose marker names this live
                // process. fs::remove then deletes only the stale profile's link, not the folder
                // behind it, before the new link takes its place.
                const std::string live = fs::read_symlink(make_profile() + "/tmp").string();
                std::ofstream(live + "/keep.txt") << "x";
                fs::remove(exited[3] + "/tmp");
                fs::create_directory_symlink(live, exited[3] + "/tmp");
                return live;
            },
            false },
        { "a gone driver's folder of another app's form that a stale profile links to",
            [&](const std::string &) {
                std::string other = "/tmp/" + other_app + "-tmp-XXXXXX";
                ::mkdtemp(other.data());
                // The marker is valid and names a gone driver, so only the app name in the
                // folder's name speaks against removal.
                std::ofstream(other + "/owner.pid") << gone_marker;
                fs::remove(exited[2] + "/tmp");
                fs::create_directory_symlink(other, exited[2] + "/tmp");
                return other;
            },
            false },
    };
    std::vector<std::string> folders;
    for (const SweepCase &c : cases)
        folders.push_back(c.make(temp.path()));
    // A process of the user whose arguments name a file in a folder that is not ours.
    int input[2];
    // O_CLOEXEC keeps the write end out of executed programs. A copy held there would keep closing
    // input[1] below from giving end of file on the pipe.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    const pid_t user_process = test::start_stand_in(folders[0] + "/important.txt", input[0]);
    // Without this wait the sweep could run before the process is visible, and its survival would
    // prove nothing.
    ASSERT_TRUE(test::eventually([&] { return !test::processes_mentioning(folders[0]).empty(); }, 5s));
    // The temporary folder of a profile that went without it.
    const std::string orphan = fs::read_symlink(exited[1] + "/tmp").string();
    // Only the link goes here, after its target was read; the temporary folder stays behind with
    // its own marker.
    fs::remove(exited[1] + "/tmp");
    fs::remove_all(exited[1]);
    // Read before the sweep, because the link disappears together with the profile.
    const std::string exited_temp = fs::read_symlink(exited[0] + "/tmp").string();

    ASSERT_TRUE(sweep_ends_within(20s));

    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(!fs::exists(folders[i]), cases[i].removed) << cases[i].what;
    EXPECT_TRUE(fs::exists(folders[0] + "/important.txt"));
    EXPECT_TRUE(fs::exists(temp.path() + "/elsewhere/keep.txt"));
    EXPECT_FALSE(fs::exists(exited_temp)) << "a stale profile's temporary folder stays";
    EXPECT_FALSE(fs::exists(orphan)) << "a stale temporary folder without its profile stays";
    for (int i : { 2, 3 })
        EXPECT_FALSE(fs::exists(exited[i])) << "a stale profile linking elsewhere stays";
    // 0 means that the child is still running; a child that had ended would give its pid.
    EXPECT_EQ(::waitpid(user_process, nullptr, WNOHANG), 0) << "the user's process was ended";
    ::close(input[1]);
    ::waitpid(user_process, nullptr, 0);
    ::close(input[0]);
    for (const std::string &folder : folders) {
        // symlink_status looks at the entry itself without opening or following it. It therefore
        // finds the FIFO, and also the linked marker whose target went with the stale profile.
        if (fs::exists(fs::symlink_status(folder + "/owner.pid")))
            cdp::remove_profile_dir(folder, 0);
    }
}

// The profile lies in TMPDIR as given, without a doubled separator; the browser's temporary folder
// lies in a short private folder of its own under /tmp, removed with the profile.
TEST(ProfileSweep, TheProfileAndItsShortTemporaryFolderAreMadeAndRemovedTogether)
{
    const OwnTempDir temp;
    ::setenv("TMPDIR", (temp.path() + "/").c_str(), 1);
    const std::string profile = make_profile();
    EXPECT_EQ(fs::path(profile).parent_path(), fs::path(temp.path()));
    // Comparing fs::path objects treats repeated separators as one, so the check above would
    // accept a doubled slash; only the string shows it.
    EXPECT_EQ(profile.find("//"), std::string::npos) << profile;
    const fs::path browser_temp = fs::read_symlink(profile + "/tmp");
    EXPECT_EQ(browser_temp.parent_path(), fs::path("/tmp"));
    // For the app name tvsweep4242 this is 11 + 11 = 22 characters.
    EXPECT_EQ(browser_temp.filename().string().size(), app.size() + std::string("-tmp-XXXXXX").size()) << browser_temp;
    // The mask drops the set-id and sticky bits, so the comparison is with mode 0700 alone.
    EXPECT_EQ(fs::status(browser_temp).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(marker_pid(browser_temp.string()), std::to_string(::getpid()));
    // With a file inside, the folder can go only by a recursive removal.
    std::ofstream(browser_temp / "left by the browser") << "x";

    EXPECT_TRUE(cdp::remove_profile_dir(profile, 0));

    EXPECT_FALSE(fs::exists(profile));
    EXPECT_FALSE(fs::exists(browser_temp));
}

} // namespace
