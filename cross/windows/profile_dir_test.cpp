/*
 * Checks how browser profile folders are created, removed and swept, by looking at the real file
 * system under the user's local application data. The marker tavelin-owner.txt ties a folder to
 * its owner process; the sweep tests overwrite it to imitate running, exited and reused owners,
 * then see which folders survive. Removal is tested against open, read-only, deeply nested and
 * linked files, with time limits on both success and failure. Tests that need kept security
 * descriptors, symbolic links or a prepared fixture look for them first and skip if they are
 * absent.
 */
#include "cdp/browser_process.h"

#include "test_support.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

namespace tavelin::wintest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A name used for these tests alone, because a sweep works on the folders of the application it is
// given.
const std::string app = "tavelin-wintest";

// On Windows a path built from a narrow string is read in the active code page, so UTF-8 text is
// widened first.
fs::path as_path(const std::string &utf8)
{
    return fs::path(widen(utf8));
}

std::wstring local_app_data()
{
    wchar_t *path = nullptr;
    SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
    std::wstring folder = path;
    // The shell allocates the string and the caller must free it, so it is copied before this
    // call.
    CoTaskMemFree(path);
    return folder;
}

std::vector<unsigned char> current_user_sid()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    // The first call fails on purpose and only reports the size needed, which depends on the
    // length of the SID.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    // The pointer leads into the buffer, which dies with this function. Returning the SID's own
    // bytes gives a value that can be compared with ==.
    PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
    return std::vector<unsigned char>(
        static_cast<unsigned char *>(sid), static_cast<unsigned char *>(sid) + GetLengthSid(sid));
}

// A copy of a file's access rules that no longer depends on Windows memory. While read is false,
// the other fields hold just their defaults and say nothing about the file.
struct Dacl
{
    bool read = false;
    bool is_protected = false;
    std::vector<std::pair<std::vector<unsigned char>, ACCESS_MASK>> allowed; // SID, mask
    int other_aces = 0;
};

Dacl read_dacl(const std::wstring &path)
{
    Dacl result;
    // This will point into the descriptor and is not freed on its own; the entries must be copied
    // before the descriptor is released.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(
            path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &descriptor)
            != ERROR_SUCCESS
        || dacl == nullptr)
        return result;
    // Set only when there is a list to inspect. A missing DACL, which grants everyone full access,
    // counts as not read, so it cannot pass for an empty list.
    result.read = true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // Protected means that rules from the parent folder are not inherited.
    result.is_protected = (control & SE_DACL_PROTECTED) != 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER *header = nullptr;
        GetAce(dacl, i, reinterpret_cast<void **>(&header));
        // Entries of another type, such as deny rules, have a different meaning or layout, so they
        // are counted and not decoded.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            ++result.other_aces;
            continue;
        }
        auto *ace = reinterpret_cast<ACCESS_ALLOWED_ACE *>(header);
        // SidStart is the first four bytes of a SID stored inside the entry itself; GetLengthSid
        // tells how far it runs on.
        auto *sid = reinterpret_cast<unsigned char *>(&ace->SidStart);
        result.allowed.emplace_back(std::vector<unsigned char>(sid, sid + GetLengthSid(sid)), ace->Mask);
    }
    LocalFree(descriptor);
    return result;
}

TEST(ProfileDir, FreshDirectoryPerLaunchWithOwnerMarker)
{
    std::string error;
    const std::string first = cdp::create_profile_dir(app, error);
    ASSERT_FALSE(first.empty()) << error;
    const std::string second = cdp::create_profile_dir(app, error);
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What follows "-profile-" differs from launch to launch.
    EXPECT_EQ(widen(first).rfind(local_app_data() + L"\\" + widen(app) + L"\\" + widen(app) + L"-profile-", 0), 0u)
        << first;
    EXPECT_TRUE(fs::is_directory(as_path(first)));

    unsigned long pid = 0;
    // Extraction stops at the first character that is not a digit, so this takes just the leading
    // pid from the marker.
    std::ifstream(as_path(first) / "tavelin-owner.txt") >> pid;
    EXPECT_EQ(pid, GetCurrentProcessId());

    EXPECT_TRUE(cdp::remove_profile_dir(first));
    EXPECT_TRUE(cdp::remove_profile_dir(second));
    EXPECT_FALSE(fs::exists(as_path(first)));
    EXPECT_FALSE(fs::exists(as_path(second)));
}

// Whether this file system keeps the security descriptors given at creation (Windows does; Wine
// on some builds derives them from Unix modes instead).
bool file_security_is_kept(const std::wstring &folder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The string asks for a protected list with one entry that allows full access to Everyone. An
    // inherited or Unix-derived list is unlikely to look like that, so finding exactly this entry
    // shows that descriptors are kept.
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)", SDDL_REVISION_1, &descriptor, nullptr);
    SECURITY_ATTRIBUTES attributes { sizeof attributes, descriptor, FALSE };
    const std::wstring probe = folder + L"\\security-probe";
    CreateDirectoryW(probe.c_str(), &attributes);
    LocalFree(descriptor);
    const Dacl dacl = read_dacl(probe);
    RemoveDirectoryW(probe.c_str());
    std::vector<unsigned char> everyone(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(everyone.size());
    CreateWellKnownSid(WinWorldSid, nullptr, everyone.data(), &size);
    // The buffer starts at the largest possible SID size; cutting it to the real length is needed
    // for the comparison by bytes.
    everyone.resize(size);
    return dacl.is_protected && dacl.allowed.size() == 1 && dacl.allowed[0].first == everyone;
}

TEST(ProfileDir, ReadableByTheCurrentUserOnly)
{
    TempDir temp;
    if (!file_security_is_kept(temp.path()))
        GTEST_SKIP() << "this Wine does not keep file security descriptors; checked on Windows only";
    std::string error;
    const std::string first = cdp::create_profile_dir(app, error);
    ASSERT_FALSE(first.empty()) << error;
    // The browser's own files inherit the same single access rule.
    std::ofstream(as_path(first) / "Local State") << "{}";
    const std::vector<unsigned char> me = current_user_sid();
    // The file is checked as well as the folder, because the browser creates its files without
    // naming any access rules.
    for (const std::wstring &path : { widen(first), widen(first) + L"\\Local State" }) {
        SCOPED_TRACE(narrow(path));
        const Dacl dacl = read_dacl(path);
        ASSERT_TRUE(dacl.read);
        EXPECT_EQ(dacl.other_aces, 0);
        ASSERT_EQ(dacl.allowed.size(), 1u);
        EXPECT_EQ(dacl.allowed[0].first, me);
        // Masking first means that every full-access bit must be present, while further bits in
        // the entry do no harm.
        EXPECT_EQ(dacl.allowed[0].second & FILE_ALL_ACCESS, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS));
    }
    // Only the folder has to be protected; the file is meant to inherit from it.
    EXPECT_TRUE(read_dacl(widen(first)).is_protected) << "the folder inherits access rules from its parent";

    EXPECT_TRUE(cdp::remove_profile_dir(first));
}

// As long as the returned handle is open, deleting the file fails with a sharing violation. The
// caller must close it.
HANDLE hold_open(const fs::path &file)
{
    // No FILE_SHARE_DELETE, like the browser's lockfile.
    return CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(ProfileDir, RemovalWaitsForLockedFilesAndGivesUpAfterItsBudget)
{
    std::string error;
    const std::string dir = cdp::create_profile_dir(app, error);
    ASSERT_FALSE(dir.empty()) << error;
    // A deep cache tree beyond MAX_PATH and a read-only file, as browsers leave them.
    std::wstring deep = L"\\\\?\\" + widen(dir);
    for (int i = 0; i < 12; ++i) {
        deep += L"\\Service Worker CacheStorage " + std::to_wstring(i);
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    ASSERT_GT(deep.size(), 300u);
    std::ofstream(fs::path(deep + L"\\data_0")) << "x";
    std::ofstream(as_path(dir) / "read-only") << "x";
    // Windows refuses to delete a file with this attribute, so removal has to clear it first.
    SetFileAttributesW((as_path(dir) / "read-only").c_str(), FILE_ATTRIBUTE_READONLY);

    HANDLE lock = hold_open(as_path(dir) / "lockfile");
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    auto start = Clock::now();
    // The lock outlasts the budget of 300 ms, so removal must fail, and do so soon after the
    // budget is spent.
    EXPECT_FALSE(cdp::remove_profile_dir(dir, 300));
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_TRUE(fs::exists(as_path(dir) / "lockfile")) << "left for the next sweep";

    // Frees the file while the second removal is already trying, as when a browser process is slow
    // to exit.
    std::thread release([lock] {
        std::this_thread::sleep_for(800ms);
        CloseHandle(lock);
    });
    start = Clock::now();
    EXPECT_TRUE(cdp::remove_profile_dir(dir, 10000));
    const auto took = Clock::now() - start;
    release.join();
    // The lock is held for about 800 ms, so a success before 500 ms would mean it was not
    // respected. Finishing within 5 s, half the budget, shows that removal retries and does not
    // sleep to the end.
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(fs::exists(as_path(dir)));
}

TEST(ProfileDir, SweepRemovesOnlyDirectoriesWhoseOwnerIsGone)
{
    // An owner that has exited: the stand-in, killed (its handle still held, so the pid is not reused).
    auto gone = spawn_stand_in({ "--stand-in-silent" });
    ASSERT_TRUE(gone);
    HANDLE gone_handle = open_for_wait(static_cast<unsigned long>(gone->pid()));
    // Taken before the kill, while the process certainly exists. A pid together with its creation
    // time identifies one process even after the pid is reused.
    const std::uint64_t gone_created = process_creation_time(gone_handle);
    gone->kill_tree();
    const std::uint64_t my_created = process_creation_time(GetCurrentProcess());
    const std::string me = std::to_string(GetCurrentProcessId());
    const std::string tag = "tavelin-owner 2\n";
    // The first line of a marker is the pid and the creation time; the tag makes up the second.
    const std::string exited_owner = std::to_string(gone->pid()) + " " + std::to_string(gone_created) + "\n";

    const struct
    {
        const char *what;
        std::string marker; // empty: no marker file
        // Removal needs both the tag and an owner that is gone. With a missing or unreadable
        // marker the owner is unknown, so the folder stays.
        bool removed;
    } cases[] = {
        { "owner running", me + " " + std::to_string(my_created) + "\n" + tag, false },
        { "owner exited", exited_owner + tag, true },
        { "owner's pid reused by another process", me + " " + std::to_string(my_created + 1) + "\n" + tag, true },
        { "no marker", "", false },
        { "unreadable marker", "not a pid", false },
        { "a marker without our tag: anyone's file", exited_owner, false },
    };
    // Folders whose names only start like ours, with what would be a stale marker.
    const std::wstring parent = local_app_data() + L"\\" + widen(app);
    std::vector<std::wstring> not_ours;
    // A word, nothing, eight characters ending in G, and nine characters: a sweep that went by the
    // prefix alone would delete these folders, since their markers are complete and stale.
    for (const wchar_t *suffix : { L"notes", L"", L"0123abcG", L"0123abcd0" }) {
        not_ours.push_back(parent + L"\\" + widen(app) + L"-profile-" + suffix);
        fs::create_directories(fs::path(not_ours.back()));
        std::ofstream(fs::path(not_ours.back()) / "tavelin-owner.txt") << exited_owner + tag;
        std::ofstream(fs::path(not_ours.back()) / "important.txt") << "x";
    }
    std::vector<std::string> dirs;
    for (const auto &c : cases) {
        std::string error;
        dirs.push_back(cdp::create_profile_dir(app, error));
        ASSERT_FALSE(dirs.back().empty()) << error;
        // The new folder's own marker names this running process, so it is removed before the
        // case's marker, if there is one, takes its place.
        fs::remove(as_path(dirs.back()) / "tavelin-owner.txt");
        if (!c.marker.empty())
            std::ofstream(as_path(dirs.back()) / "tavelin-owner.txt") << c.marker;
        std::ofstream(as_path(dirs.back()) / "Preferences") << "{}";
    }
    // One sweep sees all the folders together, so a wrong decision about one must not affect its
    // neighbours.
    cdp::sweep_stale_profile_dirs(app);
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        EXPECT_EQ(!fs::exists(as_path(dirs[i])), cases[i].removed) << cases[i].what;
        // Clears what the sweep rightly left behind; a budget of 0 is enough as nothing is held
        // open.
        cdp::remove_profile_dir(dirs[i], 0);
    }
    for (const std::wstring &folder : not_ours) {
        EXPECT_TRUE(fs::exists(fs::path(folder) / "important.txt")) << narrow(folder);
        fs::remove_all(fs::path(folder));
    }
    CloseHandle(gone_handle);
}

// A stale directory whose owner is gone, as a crashed run leaves it.
std::string stale_profile_dir()
{
    std::string error;
    const std::string dir = cdp::create_profile_dir(app, error);
    // ASSERT macros return without a value and so cannot be used in a function that returns a
    // string.
    EXPECT_FALSE(dir.empty()) << error;
    const std::uint64_t my_created = process_creation_time(GetCurrentProcess());
    // This process's pid with another creation time: a pid reused since.
    std::ofstream(as_path(dir) / "tavelin-owner.txt", std::ios::trunc)
        << GetCurrentProcessId() << " " << my_created + 1 << "\ntavelin-owner 2\n";
    std::ofstream(as_path(dir) / "Preferences") << "{}";
    return dir;
}

TEST(ProfileDir, SweepKeepsTheMarkerOfADirectoryItCannotEmptySoTheNextSweepTriesAgain)
{
    const std::string dir = stale_profile_dir();
    HANDLE held = hold_open(as_path(dir) / "held by a scanner");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    // This sweep can only partly succeed: it deletes what it can, but must leave the marker.
    // Without a marker the folder would look like one of unknown owner and no later sweep would
    // touch it.
    cdp::sweep_stale_profile_dirs(app);
    EXPECT_TRUE(fs::exists(as_path(dir) / "held by a scanner"));
    EXPECT_FALSE(fs::exists(as_path(dir) / "Preferences"));
    EXPECT_TRUE(fs::exists(as_path(dir) / "tavelin-owner.txt")) << "the marker goes last";

    CloseHandle(held);
    // With the file released, the surviving marker lets this sweep recognise the folder and finish
    // the work.
    cdp::sweep_stale_profile_dirs(app);
    EXPECT_FALSE(fs::exists(as_path(dir)));
}

// Checked on Windows: Wine 8 shows a Unix symbolic link as the file it points to.
TEST(ProfileDir, LinksInTheProfileAreRemovedNotFollowed)
{
    // Lives apart from the profile; its contents must survive the removal, through the file link
    // as well as the folder link.
    TempDir outside;
    const std::wstring target_file = outside.path() + L"\\keep.txt";
    const std::wstring target_dir = outside.path() + L"\\keep";
    std::ofstream(fs::path(target_file)) << "x";
    fs::create_directory(fs::path(target_dir));
    std::ofstream(fs::path(target_dir) / "inside.txt") << "x";

    std::string error;
    const std::string dir = cdp::create_profile_dir(app, error);
    ASSERT_FALSE(dir.empty()) << error;
    const std::wstring file_link = widen(dir) + L"\\file-link";
    const std::wstring dir_link = widen(dir) + L"\\dir-link";
    // Lets a user without administrator rights create links, provided developer mode is on.
    const DWORD unprivileged = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    CreateSymbolicLinkW(file_link.c_str(), target_file.c_str(), unprivileged);
    CreateSymbolicLinkW(dir_link.c_str(), target_dir.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged);
    // The attributes are those of the link itself, not of its target, so the reparse flag shows
    // whether a link was really made. This also catches a failed CreateSymbolicLinkW.
    const auto is_link = [](const std::wstring &path) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    };
    if (!is_link(file_link) || !is_link(dir_link)) {
        cdp::remove_profile_dir(dir, 0);
        GTEST_SKIP() << "no symbolic links here (Wine, or Windows without developer mode)";
    }

    EXPECT_TRUE(cdp::remove_profile_dir(dir, 0));
    EXPECT_FALSE(fs::exists(as_path(dir)));
    EXPECT_TRUE(fs::exists(fs::path(target_file)));
    EXPECT_TRUE(fs::exists(fs::path(target_dir) / "inside.txt"));
}

// Chromium's Singleton links, made by scripts/test-windows.sh on the Unix side: Wine's Win32 file
// calls neither list nor remove the dangling one, and waiting does not change that.
TEST(ProfileDir, RemovalGivesUpAtOnceWhenNothingWillChange)
{
    wchar_t fixture[MAX_PATH];
    // A result of 0 means that the variable is not set, so there is no fixture to test with.
    if (GetEnvironmentVariableW(L"TAVELIN_WINTEST_UNREMOVABLE_DIR", fixture, MAX_PATH) == 0)
        GTEST_SKIP() << "needs the Unix-side fixture of scripts/test-windows.sh";
    const auto start = Clock::now();
    // The budget is 10 s but the answer must come within 2 s: waiting helps only when a file is
    // held open, which is not the case here.
    EXPECT_FALSE(cdp::remove_profile_dir(narrow(fixture), 10000));
    EXPECT_LT(Clock::now() - start, 2s) << "waited although nothing was held open";
    EXPECT_TRUE(fs::exists(fs::path(fixture)));
}

} // namespace
} // namespace tavelin::wintest
