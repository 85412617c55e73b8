#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tavelin::test {

// Points TMPDIR, where the engine makes its browser profiles, at a directory of this test alone, so
// that what a run leaves behind (profile directories, browser processes using them) can be seen.
class RunHygiene final
{
public:
    RunHygiene();
    ~RunHygiene();
    RunHygiene(const RunHygiene &) = delete;
    RunHygiene &operator=(const RunHygiene &) = delete;

    QString temp_path() const { return m_dir.path(); }
    // A directory for the test's own files, outside the watched one.
    QString scratch_path() const { return m_scratch.path(); }
    // Files and folders left in the private temporary directory.
    QStringList leftovers() const;
    // Processes whose command line names the private temporary directory (browsers and helpers).
    QStringList browser_processes() const;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_scratch;
    QByteArray m_saved;
    bool m_had_saved = false;
};

} // namespace tavelin::test
