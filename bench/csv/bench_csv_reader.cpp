// Peak memory and time of reading a 10 MB items file, per kind of content, each in a fresh process
// so that one case's freed heap does not hide the next one's growth. Linux only: the peak is the
// resident set's high-water mark (/proc/self/status VmHWM), reset before each read.
//   tavelin-bench-csv-reader
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QByteArray>

#include "items/items_csv.h"
#include "items/items_file.h"

namespace {

// Returns the number on the "field:" line, in kB, or -1 when no line starts with it. The colon is
// part of the match, so a name that merely begins another name is not taken for it. stoll skips
// the padding and stops before the unit.
qint64 status_kb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

void reset_peak()
{
    // The temporary stream is flushed and closed at the end of this statement, so the mark is
    // reset before the caller takes its baseline.
    std::ofstream("/proc/self/clear_refs") << "5";
}

QByteArray repeated_to_limit(const QByteArray &header, const QByteArray &line)
{
    QByteArray bytes = header;
    // The division rounds down, so the result stays within the limit: with the 34-byte header and
    // the 7-byte line "a,,,,,\n", fewer than 7 bytes are left unused.
    const qsizetype count = (tavelin::items_file_limit - header.size()) / line.size();
    bytes.reserve(header.size() + count * line.size());
    for (qsizetype i = 0; i < count; ++i)
        bytes += line;
    return bytes;
}

void measure(const char *name, const QByteArray &bytes)
{
    reset_peak();
    // Taken right after the reset, this baseline already holds the input bytes, so the later
    // difference is the growth during the read alone.
    const qint64 before = status_kb("VmHWM");
    const auto start = std::chrono::steady_clock::now();
    const tavelin::ItemsCsv items_csv = tavelin::read_items_csv(bytes);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const qint64 peak = status_kb("VmHWM") - before;
    const double ratio = double(peak) * 1024.0 / double(bytes.size());
    std::printf("%-28s %6.1f MB  %7zu rows  %6.3f s  peak +%7.1f MB  %5.2fx the file%s\n", name,
        double(bytes.size()) / 1e6, items_csv.rows.size(), seconds, double(peak) / 1024.0, ratio,
        items_csv.problem.isEmpty() ? "" : "  (refused)");
    // The child leaves through _exit, which does not flush stdio; without this the row would be
    // lost when stdout is a pipe or a file.
    std::fflush(stdout);
}

} // namespace

int main()
{
    const QByteArray header = "name,host,port,user,pw,pw_confirm\n";
    // The inputs are built before the first fork, so the children inherit them and building them
    // is not timed.
    const std::pair<const char *, QByteArray> cases[] = {
        { "blank lines (LF)", repeated_to_limit(header, "\n") },
        { "bare CRs", repeated_to_limit(header, "\r") },
        { "empty rows ,,,,,", repeated_to_limit(header, ",,,,,\n") },
        { "shortest rows a,,,,,", repeated_to_limit(header, "a,,,,,\n") },
        { "port-only rows ,,21,,,", repeated_to_limit(header, ",,21,,,\n") },
        { "normal rows", repeated_to_limit(header, "스캔-총무팀,192.0.2.10,21,scanner,s3cret,s3cret\r\n") },
        { "quoted rows", repeated_to_limit(header, "\"Scan, \"\"A\"\"\",192.0.2.10,\"21\",u,\"p\",\"p\"\n") },
    };
    for (const auto &[name, bytes] : cases) {
        const pid_t child = fork();
        if (child == 0) {
            measure(name, bytes);
            _exit(0);
        }
        int status = 0;
        // Waiting here keeps the cases one after another, so they do not compete for the
        // processor.
        waitpid(child, &status, 0);
    }
    return 0;
}
