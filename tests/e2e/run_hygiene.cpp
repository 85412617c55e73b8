#include "run_hygiene.h"

#include <QDir>
#include <QFile>

namespace tavelin::test {

RunHygiene::RunHygiene()
    : m_dir(QDir::tempPath() + QStringLiteral("/tavelin-e2e-XXXXXX"))
    , m_scratch(QDir::tempPath() + QStringLiteral("/tavelin-e2e-files-XXXXXX"))
{
    m_had_saved = qEnvironmentVariableIsSet("TMPDIR");
    m_saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_dir.path().toUtf8());
}

RunHygiene::~RunHygiene()
{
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
    const QByteArray needle = m_dir.path().toUtf8();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toLong(&numeric);
        if (!numeric)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray command = cmdline.readAll();
        if (command.contains(needle))
            found << pid + QLatin1Char(' ') + QString::fromUtf8(command.left(command.indexOf('\0')));
    }
    return found;
}

} // namespace tavelin::test
