// Drives a window of another process the way an operator would, for the window's tests under Wine:
// real input through SendInput, so it takes the path of any mouse click or key press. Actions run in
// the order given; a failing one ends the program with status 1.
//
//   wait TITLE SECONDS       until a visible top-level window titled TITLE exists
//   gone TITLE SECONDS       until none does
//   click TITLE X Y          a left click at the window's client point X,Y (brought to the front first)
//   type TEXT                the text's characters, typed into whatever has the focus
//   key NAME                 tab, return, space, escape, down, up, home, end, backspace, delete,
//                            ctrl+a, ctrl+c
//   clipboard                prints the clipboard's text, UTF-8
//   repaint TITLE            has the window paint itself anew (where a closed box was, before a capture)
//   watch-hung TITLE FILE    asks IsHungAppWindow about the window every 250 ms until FILE exists,
//                            then prints "polls N hung M" (polls made while the window existed)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wide_text.h"

namespace {

[[noreturn]] void fail(const std::wstring &what)
{
    std::fprintf(stderr, "window driver: %s\n", utf8(what).c_str());
    std::exit(1);
}

// Enumerated rather than looked up by FindWindow, which may return a hidden window of that title
// (one of a program that just ended) before the visible one.
HWND visible_window(const std::wstring &title)
{
    struct Search
    {
        const std::wstring *title;
        HWND found;
    } search { &title, nullptr };
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto *search = reinterpret_cast<Search *>(context);
            wchar_t text[256];
            const int length = GetWindowTextW(window, text, 256);
            if (!IsWindowVisible(window) || std::wstring(text, static_cast<std::size_t>(length)) != *search->title)
                return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void wait_for(const std::wstring &title, int seconds, bool present)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while ((visible_window(title) != nullptr) != present) {
        if (GetTickCount64() > deadline)
            fail(L"\"" + title + (present ? L"\" did not appear" : L"\" did not go away"));
        Sleep(100);
    }
}

void send(std::vector<INPUT> inputs)
{
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        fail(L"SendInput failed");
    Sleep(60); // lets the target take the input in before the next action
}

INPUT key_input(WORD vk, WCHAR unicode, bool up)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = unicode;
    input.ki.dwFlags = (unicode != 0 ? KEYEVENTF_UNICODE : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

void press(WORD vk, bool with_control = false, bool with_shift = false)
{
    std::vector<INPUT> inputs;
    if (with_control)
        inputs.push_back(key_input(VK_CONTROL, 0, false));
    if (with_shift)
        inputs.push_back(key_input(VK_SHIFT, 0, false));
    inputs.push_back(key_input(vk, 0, false));
    inputs.push_back(key_input(vk, 0, true));
    if (with_shift)
        inputs.push_back(key_input(VK_SHIFT, 0, true));
    if (with_control)
        inputs.push_back(key_input(VK_CONTROL, 0, true));
    send(inputs);
}

// Characters on the keyboard layout go as key presses, the others (Hangul) as Unicode input.
void type_text(const std::wstring &text)
{
    for (const wchar_t c : text) {
        const SHORT scan = VkKeyScanW(c);
        if (scan != -1 && (HIBYTE(scan) & ~1) == 0)
            press(LOBYTE(scan), false, (HIBYTE(scan) & 1) != 0);
        else
            send({ key_input(0, c, false), key_input(0, c, true) });
    }
}

void press_named(const std::wstring &name)
{
    struct Key
    {
        const wchar_t *name;
        WORD vk;
        bool control;
    };
    static const Key keys[]
        = { { L"tab", VK_TAB, false }, { L"return", VK_RETURN, false }, { L"space", VK_SPACE, false },
              { L"escape", VK_ESCAPE, false }, { L"down", VK_DOWN, false }, { L"up", VK_UP, false },
              { L"home", VK_HOME, false }, { L"end", VK_END, false }, { L"backspace", VK_BACK, false },
              { L"delete", VK_DELETE, false }, { L"ctrl+a", 'A', true }, { L"ctrl+c", 'C', true } };
    for (const Key &key : keys) {
        if (name == key.name)
            return press(key.vk, key.control);
    }
    fail(L"no key named " + name);
}

void click(const std::wstring &title, int x, int y)
{
    HWND window = visible_window(title);
    if (window == nullptr)
        fail(L"no window \"" + title + L"\" to click in");
    SetForegroundWindow(window);
    POINT point { x, y };
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    Sleep(60);
    INPUT down {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    send({ down, up });
}

void repaint(const std::wstring &title)
{
    HWND window = visible_window(title);
    if (window == nullptr)
        fail(L"no window \"" + title + L"\" to repaint");
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(200);
}

void print_clipboard()
{
    std::wstring text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    std::printf("%s\n", utf8(text).c_str());
}

void watch_hung(const std::wstring &title, const std::wstring &stop_file)
{
    int polls = 0;
    int hung = 0;
    while (GetFileAttributesW(stop_file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (HWND window = visible_window(title)) {
            ++polls;
            hung += IsHungAppWindow(window) ? 1 : 0;
        }
        Sleep(250);
    }
    std::printf("polls %d hung %d\n", polls, hung);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    std::vector<std::wstring> args(argv + 1, argv + argc);
    const auto take = [&](std::size_t &i) -> const std::wstring & {
        if (++i >= args.size())
            fail(L"an argument is missing after " + args[i - 1]);
        return args[i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring &action = args[i];
        if (action == L"wait" || action == L"gone") {
            const std::wstring &title = take(i);
            wait_for(title, std::stoi(take(i)), action == L"wait");
        } else if (action == L"click") {
            const std::wstring &title = take(i);
            const int x = std::stoi(take(i));
            click(title, x, std::stoi(take(i)));
        } else if (action == L"type") {
            type_text(take(i));
        } else if (action == L"key") {
            press_named(take(i));
        } else if (action == L"repaint") {
            repaint(take(i));
        } else if (action == L"clipboard") {
            print_clipboard();
        } else if (action == L"watch-hung") {
            const std::wstring &title = take(i);
            watch_hung(title, take(i));
        } else {
            fail(L"unknown action " + action);
        }
    }
    std::fflush(stdout);
    return 0;
}
