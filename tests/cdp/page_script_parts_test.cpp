#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include "cdp/page_script_source.h"

namespace {

QString read_part(const QDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A part the build leaves out only shows when a page calls one of its functions; this shows it at once.
TEST(PageScript, EveryPartInTheFolderIsJoinedOnceInTheListedOrder)
{
    const QString script = tavelin::cdp::builtin_page_script_source();
    ASSERT_FALSE(script.isEmpty());
    const QDir dir(QStringLiteral(TAVELIN_PAGE_SCRIPT_DIR));
    const QStringList listed = QStringLiteral(TAVELIN_PAGE_SCRIPT_PARTS).split(u',');
    QStringList in_folder = dir.entryList({ QStringLiteral("*.js") }, QDir::Files);
    QStringList sorted_listed = listed;
    in_folder.sort();
    sorted_listed.sort();
    EXPECT_EQ(in_folder, sorted_listed) << "every part in the folder is listed in parts.cmake, and only those";

    qsizetype previous_end = 0;
    for (const QString &name : listed) {
        const QString text = read_part(dir, name);
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        EXPECT_EQ(script.count(text), 1) << name.toStdString();
        const qsizetype at = script.indexOf(text);
        EXPECT_GE(at, previous_end) << name.toStdString() << " comes after the part listed before it";
        previous_end = at + text.size();
    }
}

} // namespace
