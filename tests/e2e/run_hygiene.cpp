/*
 * Redirects the temporary directory for the length of a test and reports what is left in it. Both
 * directories are also registered for removal on an interrupt, and the destructor withdraws that
 * before restoring the variable.
 */
#include "run_hygiene.h"

#include <string>

#include <QDir>

#include "interrupt_guard.h"
#include "process_probe.h"

namespace tavelin::test {

RunHygiene::RunHygiene()
    : m_dir(QDir::tempPath() + QStringLiteral("/tavelin-e2e-XXXXXX"))
    , m_scratch(QDir::tempPath() + QStringLiteral("/tavelin-e2e-files-XXXXXX"))
{
    // Whether the variable was set is kept apart from its value, because qgetenv returns an empty
    // array for an unset variable as well as for an empty one.
    m_had_saved = qEnvironmentVariableIsSet("TMPDIR");
    m_saved = qgetenv("TMPDIR");
    // Set only after both directories exist, so the scratch directory lies beside the watched one
    // and not inside it.
    qputenv("TMPDIR", m_dir.path().toUtf8());
    remove_on_interrupt({ m_dir.path(), m_scratch.path() });
}

RunHygiene::~RunHygiene()
{
    keep_on_interrupt(m_dir.path());
    keep_on_interrupt(m_scratch.path());
    if (m_had_saved)
        qputenv("TMPDIR", m_saved);
    else
        qunsetenv("TMPDIR");
}

QStringList RunHygiene::leftovers() const
{
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QStringList RunHygiene::browser_processes() const
{
    QStringList found;
    for (const long pid : processes_mentioning(m_dir.path().toStdString())) {
        const std::string command = read_text("/proc/" + std::to_string(pid) + "/cmdline");
        // Arguments in cmdline are separated by NUL bytes, so the text up to the first one is the
        // program alone.
        found << QString::number(pid) + QLatin1Char(' ')
                + QString::fromStdString(command.substr(0, command.find('\0')));
    }
    return found;
}

} // namespace tavelin::test
