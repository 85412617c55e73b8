#include "cdp/browser_process.h"

#include "cdp/win/unique_handle.h"
#include "cdp/win/wide_string.h"
#include "cdp/win/win_error.h"

#include <windows.h>

#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <thread>
#include <vector>

namespace tavelin::cdp {

namespace {

using win::UniqueHandle;

constexpr wchar_t marker_name[] = L"tavelin-owner.txt";
// The marker's second line: "PID CREATED" alone may be anyone's file.
constexpr char marker_tag[] = "tavelin-owner 2";
constexpr std::size_t random_digits = 8;

std::wstring local_app_data(std::string &error)
{
    wchar_t *path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
    std::wstring folder;
    if (SUCCEEDED(result) && path != nullptr)
        folder = path;
    else
        error = win::describe_error("SHGetKnownFolderPath(LocalAppData)", static_cast<unsigned long>(result));
    CoTaskMemFree(path);
    return folder;
}

std::wstring current_user_sid(std::string &error)
{
    HANDLE raw_token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
        error = win::describe_last_error("OpenProcessToken");
        return {};
    }
    UniqueHandle token(raw_token);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
        error = win::describe_last_error("GetTokenInformation(TokenUser)");
        return {};
    }
    wchar_t *text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text)) {
        error = win::describe_last_error("ConvertSidToStringSidW");
        return {};
    }
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

// Protected (nothing inherited from the parent folder) and full control for the current user only;
// files and folders the browser creates inside inherit it.
class PrivateSecurity final
{
public:
    bool init(std::string &error)
    {
        const std::wstring sid = current_user_sid(error);
        if (sid.empty())
            return false;
        const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
                sddl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr)) {
            error = win::describe_last_error("ConvertStringSecurityDescriptorToSecurityDescriptorW");
            return false;
        }
        attributes_ = { sizeof(SECURITY_ATTRIBUTES), descriptor_, FALSE };
        return true;
    }
    ~PrivateSecurity() { LocalFree(descriptor_); }
    SECURITY_ATTRIBUTES *attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_ {};
};

std::uint64_t creation_time(HANDLE process)
{
    FILETIME created {}, exited {}, kernel {}, user {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Absolute paths get the \\?\ prefix so that deep browser cache paths beyond MAX_PATH still go.
std::wstring extended_path(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return L"\\\\?\\" + path;
    if (path.rfind(L"\\\\", 0) == 0 && path.rfind(L"\\\\?\\", 0) != 0)
        return L"\\\\?\\UNC\\" + path.substr(2);
    return path;
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What one pass over a directory tree achieved.
struct Removal
{
    bool complete = true; // everything asked for is gone
    bool progressed = false; // something was removed
    bool busy = false; // something is held open or on its way out, so trying again can help
};

void note_failure(Removal &removal)
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return; // gone meanwhile
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED: // also a file whose deletion is still pending
    case ERROR_USER_MAPPED_FILE:
        removal.busy = true;
        break;
    default:
        break;
    }
    removal.complete = false;
}

// A link (symbolic link, junction or other reparse point), opened as itself and deleted: never
// followed, so nothing outside the profile is touched.
bool delete_link(const std::wstring &path)
{
    UniqueHandle link(CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_DISPOSITION_INFO disposition { TRUE };
    return link && SetFileInformationByHandle(link.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

void remove_directory(const std::wstring &directory, const wchar_t *keep, Removal &removal);

void remove_child(const std::wstring &path, DWORD attributes, Removal &removal)
{
    // The attribute first: a link is never treated as the file or directory it points to.
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!link && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        remove_directory(path, nullptr, removal);
        return;
    }
    if (link ? delete_link(path) : DeleteFileW(path.c_str()))
        removal.progressed = true;
    else
        note_failure(removal);
}

// Removes what the directory holds except `keep` (a name in it), then, without one to keep, the
// directory itself.
void remove_directory(const std::wstring &directory, const wchar_t *keep, Removal &removal)
{
    WIN32_FIND_DATAW found {};
    HANDLE find
        = FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L".." || (keep != nullptr && name == keep))
                continue;
            remove_child(directory + L"\\" + name, found.dwFileAttributes, removal);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    if (keep != nullptr)
        return;
    if (RemoveDirectoryW(directory.c_str()))
        removal.progressed = true;
    else
        note_failure(removal);
}

// One pass over a profile directory. Its owner marker goes last, only once everything else is
// gone: a directory the pass cannot empty keeps its marker, so the next sweep tries it again.
Removal remove_profile_tree(const std::wstring &directory)
{
    Removal removal;
    remove_directory(directory, marker_name, removal);
    if (!removal.complete)
        return removal;
    const std::wstring marker = directory + L"\\" + marker_name;
    if (!DeleteFileW(marker.c_str()))
        note_failure(removal);
    if (removal.complete) {
        if (RemoveDirectoryW(directory.c_str()))
            removal.progressed = true;
        else
            note_failure(removal);
    }
    removal.complete = removal.complete && !exists(directory);
    return removal;
}

// Only from a plain file on disk of a marker's size: a link (reparse point) is not followed, and a
// directory, device or large file was not written by us.
bool read_marker(const std::wstring &path, std::string &text)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0
        || info.nFileSizeHigh != 0 || info.nFileSizeLow > 512)
        return false;
    char buffer[64];
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
        return false;
    text.assign(buffer, got);
    return true;
}

bool write_marker(const std::wstring &path)
{
    UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string text = std::to_string(GetCurrentProcessId()) + " "
        + std::to_string(creation_time(GetCurrentProcess())) + "\n" + marker_tag + "\n";
    DWORD written = 0;
    return file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
        && written == text.size();
}

// Exactly what create_profile_dir names its folders: the prefix and eight lower-case hex digits.
bool has_our_form(const std::wstring &name, const std::wstring &prefix)
{
    return name.size() == prefix.size() + random_digits && name.compare(0, prefix.size(), prefix) == 0
        && name.find_first_not_of(L"0123456789abcdef", prefix.size()) == std::wstring::npos;
}

bool owner_is_gone(const std::wstring &directory)
{
    std::string text;
    if (!read_marker(directory + L"\\" + marker_name, text))
        return false; // no marker yet (a launch in progress) or not ours: leave it
    const std::size_t end_of_first = text.find('\n');
    if (end_of_first == std::string::npos || text.compare(end_of_first + 1, std::strlen(marker_tag), marker_tag) != 0)
        return false; // not a marker of ours
    unsigned long pid = 0;
    unsigned long long created = 0;
    try {
        std::size_t used = 0;
        pid = std::stoul(text, &used);
        created = std::stoull(text.substr(used));
    } catch (const std::exception &) {
        return false;
    }
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER; // no such process; access denied means alive
    if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)
        return true;
    return creation_time(process.get()) != created; // the pid was reused by a newer process
}

} // namespace

std::string create_profile_dir(const std::string &app_name, std::string &error)
{
    const std::wstring base = local_app_data(error);
    if (base.empty())
        return {};
    PrivateSecurity security;
    if (!security.init(error))
        return {};
    const std::wstring app = win::to_wide(app_name);
    const std::wstring parent = base + L"\\" + app;
    if (!CreateDirectoryW(parent.c_str(), security.attributes()) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = win::describe_last_error("프로필 상위 폴더 만들기 " + win::to_utf8(parent));
        return {};
    }

    std::random_device random;
    std::wstring directory;
    for (int attempt = 0; attempt < 100 && directory.empty(); ++attempt) {
        std::wstring suffix(random_digits, L'0');
        for (unsigned value = random(), i = random_digits; i-- > 0; value >>= 4)
            suffix[i] = L"0123456789abcdef"[value & 15];
        const std::wstring candidate = parent + L"\\" + app + L"-profile-" + suffix;
        if (CreateDirectoryW(candidate.c_str(), security.attributes()))
            directory = candidate;
        else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            error = win::describe_last_error("프로필 폴더 만들기 " + win::to_utf8(candidate));
            return {};
        }
    }
    if (directory.empty()) {
        error = "비어 있는 프로필 폴더 이름을 찾을 수 없습니다: " + win::to_utf8(parent);
        return {};
    }

    if (!write_marker(directory + L"\\" + marker_name)) {
        error = win::describe_last_error("소유 표식 쓰기 " + win::to_utf8(directory));
        remove_profile_dir(win::to_utf8(directory), 0);
        return {};
    }
    return win::to_utf8(directory);
}

bool remove_profile_dir_once(const std::string &path, bool &worth_retrying)
{
    worth_retrying = false;
    if (path.size() < 4)
        return false; // never a drive root or an empty path
    const Removal removal = remove_profile_tree(extended_path(win::to_wide(path)));
    // Files held open (the lockfile, logs, an antivirus scan) are let go soon after the browser has
    // gone; anything else will not change by waiting.
    worth_retrying = removal.busy || removal.progressed;
    return removal.complete;
}

bool remove_profile_dir(const std::string &path, int retry_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(retry_ms > 0 ? retry_ms : 0);
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        bool worth_retrying = false;
        if (remove_profile_dir_once(path, worth_retrying))
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || !worth_retrying)
            return false;
        std::this_thread::sleep_for((std::min<std::chrono::steady_clock::duration>)(pause, deadline - now));
        pause = (std::min)(pause * 2, std::chrono::milliseconds(1000));
    }
}

void sweep_stale_profile_dirs(const std::string &app_name)
{
    std::string error;
    const std::wstring base = local_app_data(error);
    if (base.empty())
        return;
    const std::wstring app = win::to_wide(app_name);
    const std::wstring parent = base + L"\\" + app;
    WIN32_FIND_DATAW found {};
    HANDLE find = FindFirstFileExW(
        (parent + L"\\" + app + L"-profile-*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> stale;
    do {
        const bool plain_directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
            && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        const std::wstring directory = parent + L"\\" + found.cFileName;
        if (plain_directory && has_our_form(found.cFileName, app + L"-profile-") && owner_is_gone(directory))
            stale.push_back(directory);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    for (const std::wstring &directory : stale)
        remove_profile_dir(win::to_utf8(directory), 0);
}

} // namespace tavelin::cdp
