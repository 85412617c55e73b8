/* A Winelib program that stands at the Chrome path of a Wine prefix, so that the Windows build of
 * Tavelin can drive Debian's Chromium under Wine. It takes the two debugging-pipe handles the
 * engine passes (--remote-debugging-io-pipes=IN,OUT), starts Chromium as a Linux child with the
 * pipe on its fds 3 and 4, and copies bytes both ways; Chromium's output goes to the Windows
 * standard error handle the engine reads. The Linux profile links Chromium leaves, which Wine's
 * Win32 calls cannot remove, are unlinked once Chromium has gone; a watchdog does the same and
 * ends Chromium's process group when this process is killed (by the engine's job object).
 *
 * Build: winegcc -O1 -o chrome.exe chromium_bridge.c -lshell32; place chrome.exe.so (the ELF
 * file itself) at the .exe path. TAVELIN_BRIDGE_CHROMIUM names the browser (default
 * /usr/bin/chromium). Chromium is kept on loopback: no host name resolves, no proxy is used. */
#define _GNU_SOURCE
#include <windows.h>

#include <shellapi.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#define MAX_ARGS 128

static HANDLE command_in; /* the engine writes commands here */
static HANDLE reply_out; /* and reads replies here */
static int chromium_in[2]; /* Chromium reads commands on fd 3 */
static int chromium_out[2]; /* and writes replies on fd 4 */
static int chromium_err[2]; /* its fds 1 and 2 */

static char *utf8(const WCHAR *text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char *out = malloc(size > 0 ? size : 1);
    out[0] = 0;
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, NULL, NULL);
    return out;
}

static void fail(const char *what)
{
    DWORD written;
    char line[512];
    int size = snprintf(line, sizeof line, "chromium bridge: %s\n", what);
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, size, &written, NULL);
    ExitProcess(70);
}

static void close_range_from(unsigned first)
{
    syscall(SYS_close_range, first, ~0U, 0);
}

/* A zero-byte ReadFile that succeeds is not the end of the pipe; ERROR_BROKEN_PIPE is. */
static DWORD WINAPI copy_commands(void *unused)
{
    char buffer[65536];
    DWORD got;
    (void)unused;
    for (;;) {
        if (!ReadFile(command_in, buffer, sizeof buffer, &got, NULL))
            break;
        for (DWORD done = 0; done < got;) {
            ssize_t wrote = write(chromium_in[1], buffer + done, got - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                goto out;
            done += (DWORD)wrote;
        }
    }
out:
    close(chromium_in[1]); /* Chromium sees the end of its command pipe and exits */
    return 0;
}

static void copy_to_handle(int from, HANDLE to)
{
    char buffer[65536];
    for (;;) {
        ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (DWORD done = 0, written = 0; done < (DWORD)got; done += written)
            if (!WriteFile(to, buffer + done, (DWORD)got - done, &written, NULL))
                return;
    }
}

static DWORD WINAPI copy_replies(void *unused)
{
    (void)unused;
    copy_to_handle(chromium_out[0], reply_out);
    CloseHandle(reply_out);
    return 0;
}

static DWORD WINAPI copy_errors(void *unused)
{
    (void)unused;
    copy_to_handle(chromium_err[0], GetStdHandle(STD_ERROR_HANDLE));
    return 0;
}

static void unlink_profile_links(const char *profile)
{
    static const char *const names[] = { "SingletonLock", "SingletonCookie", "SingletonSocket" };
    char path[4096];
    if (profile == NULL)
        return;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        snprintf(path, sizeof path, "%s/%s", profile, names[i]);
        unlink(path);
    }
}

static void reset_signals(void)
{
    sigset_t none;
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        sigaction(sig, &dfl, NULL);
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, NULL);
}

/* Waits for this process to go (its end of `alive` closes), then ends Chromium's process group
 * and removes the profile links. Only plain system calls after fork: this is a copy of Wine. */
static void start_watchdog(pid_t chromium, const char *profile)
{
    int alive[2];
    if (pipe2(alive, O_CLOEXEC) != 0)
        fail("pipe failed");
    pid_t watchdog = fork();
    if (watchdog < 0)
        fail("fork failed");
    if (watchdog == 0) {
        char byte;
        reset_signals();
        setsid();
        dup2(alive[0], 0);
        close_range_from(1);
        while (read(0, &byte, 1) < 0 && errno == EINTR) { }
        kill(-chromium, SIGKILL);
        usleep(300000);
        unlink_profile_links(profile);
        _exit(0);
    }
    close(alive[0]); /* alive[1] stays open, close-on-exec, until this process ends */
}

static pid_t start_chromium(char **argv)
{
    static char *environment[8];
    static char home[1024], display[256], xauthority[1024];
    int n = 0;
    environment[n++] = "PATH=/usr/bin:/bin";
    environment[n++] = "LANG=C.UTF-8";
    if (GetEnvironmentVariableA("HOME", home + 5, sizeof home - 5) > 0)
        environment[n++] = (memcpy(home, "HOME=", 5), home);
    if (GetEnvironmentVariableA("DISPLAY", display + 8, sizeof display - 8) > 0)
        environment[n++] = (memcpy(display, "DISPLAY=", 8), display);
    if (GetEnvironmentVariableA("XAUTHORITY", xauthority + 11, sizeof xauthority - 11) > 0)
        environment[n++] = (memcpy(xauthority, "XAUTHORITY=", 11), xauthority);
    environment[n] = NULL;

    if (pipe2(chromium_in, O_CLOEXEC) != 0 || pipe2(chromium_out, O_CLOEXEC) != 0
        || pipe2(chromium_err, O_CLOEXEC) != 0)
        fail("pipe failed");
    pid_t child = fork();
    if (child < 0)
        fail("fork failed");
    if (child == 0) {
        int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        reset_signals();
        /* Above the five targets first, so that no dup2 overwrites a source still needed. */
        int in = fcntl(chromium_in[0], F_DUPFD, 10), out = fcntl(chromium_out[1], F_DUPFD, 10);
        int err = fcntl(chromium_err[1], F_DUPFD, 10), nul = fcntl(null, F_DUPFD, 10);
        dup2(nul, 0);
        dup2(err, 1);
        dup2(err, 2);
        dup2(in, 3);
        dup2(out, 4);
        close_range_from(5); /* not Wine's server sockets */
        execve(argv[0], argv, environment);
        _exit(127);
    }
    close(chromium_in[0]);
    close(chromium_out[1]);
    close(chromium_err[1]);
    return child;
}

static int starts_with(const char *text, const char *prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int main(void)
{
    int argc = 0;
    WCHAR **wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    static char *argv[MAX_ARGS + 8];
    char *profile = NULL;
    char *chromium = getenv("TAVELIN_BRIDGE_CHROMIUM");
    int n = 0;
    if (wargv == NULL || argc > MAX_ARGS)
        fail("cannot read the command line");
    /* Chrome on Windows is a GUI program that a Ctrl+C in the terminal of the program driving it
     * never reaches; this terminal program ignores it likewise. */
    SetConsoleCtrlHandler(NULL, TRUE);
    argv[n++] = chromium != NULL && *chromium ? chromium : "/usr/bin/chromium";
    for (int i = 1; i < argc; ++i) {
        static const char pipes[] = "--remote-debugging-io-pipes=", data[] = "--user-data-dir=";
        char *arg = utf8(wargv[i]);
        if (starts_with(arg, pipes)) {
            unsigned long long in = 0, out = 0;
            if (sscanf(arg + strlen(pipes), "%llu,%llu", &in, &out) != 2)
                fail("cannot read --remote-debugging-io-pipes");
            command_in = (HANDLE)(uintptr_t)in;
            reply_out = (HANDLE)(uintptr_t)out;
        } else if (starts_with(arg, data)) {
            /* The option's name is ASCII: as many UTF-16 units as bytes. */
            profile = wine_get_unix_file_name(wargv[i] + strlen(data));
            if (profile == NULL)
                fail("cannot map --user-data-dir to a Unix path");
            argv[n] = malloc(strlen(profile) + sizeof data);
            sprintf(argv[n++], "%s%s", data, profile);
        } else {
            argv[n++] = arg;
        }
    }
    if (command_in == NULL || reply_out == NULL)
        fail("no --remote-debugging-io-pipes handles");
    /* The engine's Windows flags rightly lack these; this Chromium runs on Linux, maybe as root. */
    if (geteuid() == 0)
        argv[n++] = "--no-sandbox";
    argv[n++] = "--disable-dev-shm-usage";
    argv[n++] = "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1";
    argv[n++] = "--no-proxy-server";
    argv[n] = NULL;

    /* This thread forks and stays until Chromium is reaped: the death signal follows it. */
    pid_t child = start_chromium(argv);
    start_watchdog(child, profile);
    HANDLE threads[3] = { CreateThread(NULL, 0, copy_commands, NULL, 0, NULL),
        CreateThread(NULL, 0, copy_replies, NULL, 0, NULL), CreateThread(NULL, 0, copy_errors, NULL, 0, NULL) };
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    unlink_profile_links(profile);
    WaitForMultipleObjects(2, threads + 1, TRUE, 5000);
    ExitProcess(WIFEXITED(status) ? (UINT)WEXITSTATUS(status) : 128u + (UINT)WTERMSIG(status));
}
