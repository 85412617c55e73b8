/*
 * Builds the HTML guide with the real script and checks that the page stands on its own. The
 * fixture runs the script into a temporary folder before each of its tests, which then pull
 * pictures, ids and links out of the page with regular expressions. One helper turns a page into a
 * list of faults. It has a test of its own on a small page with known faults, so that an empty
 * list for the guide means something.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include "qt_printers.h"

namespace {

using namespace Qt::Literals::StringLiterals;

const QString source_dir = QStringLiteral(TAVELIN_SOURCE_DIR);
// Has no NUL among its bytes, so building the array from a literal keeps all of it.
const QByteArray png_signature = "\x89PNG\r\n\x1A\n";

// A file that cannot be opened gives the same empty array as an empty file; callers notice by the
// content they then fail to find.
QByteArray read_all(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the first group of each match, in text order and with duplicates, so a pattern needs
// exactly the wanted part in its first brackets.
QStringList captures(const QString &text, const QString &pattern)
{
    QStringList found;
    const QRegularExpression expression(pattern);
    for (const QRegularExpressionMatch &match : expression.globalMatch(text))
        found.append(match.captured(1));
    return found;
}

// The bytes an <img src> shows: a data: URI's own, else the file it names beside the page.
QByteArray picture_bytes(const QString &src, const QDir &page_dir)
{
    static const QString data_prefix = u"data:image/png;base64,"_s;
    if (src.startsWith(data_prefix))
        return QByteArray::fromBase64(src.sliced(data_prefix.size()).toLatin1());
    // Any other colon is taken for a scheme. The empty result makes the caller report the picture.
    if (src.contains(u':'))
        return {};
    return read_all(page_dir.filePath(QUrl::fromPercentEncoding(src.toUtf8())));
}

// What in the page at `page_path` leads nowhere: a picture that is no PNG (or not there), an anchor
// no element carries, a relative link to no file, or a link off the machine (the guide is read
// offline, from the program's folder).
QStringList page_problems(const QString &page_path)
{
    const QString page = QString::fromUtf8(read_all(page_path));
    const QDir page_dir = QFileInfo(page_path).dir();
    QStringList problems;
    for (const QString &src : captures(page, uR"re(<img\s[^>]*src="([^"]*)")re"_s)) {
        // Empty bytes fail this as well. The text is cut at 60 characters so that an embedded
        // picture does not flood the message.
        if (!picture_bytes(src, page_dir).startsWith(png_signature))
            problems.append(u"picture: "_s + src.left(60));
    }
    const QStringList ids = captures(page, uR"re(\sid="([^"]*)")re"_s);
    const QSet<QString> anchors(ids.cbegin(), ids.cend());
    for (const QString &href : captures(page, uR"re(<a\s[^>]*href="([^"]*)")re"_s)) {
        // Decoded before any comparison, so an encoded Korean anchor or file name meets the plain
        // one.
        const QString target = QUrl::fromPercentEncoding(href.toUtf8());
        if (target.startsWith(u'#')) {
            if (!anchors.contains(target.sliced(1)))
                problems.append(u"anchor: "_s + target);
        } else if (target.contains(u':') || target.startsWith(u'/')) {
            problems.append(u"off the page's folder: "_s + target);
        } else if (!QFileInfo::exists(page_dir.filePath(target.section(u'#', 0, 0)))) {
            // Only the part before '#' is looked up: "a.html#b" asks for a.html, and whether that
            // page has b is not checked.
            problems.append(u"file: "_s + target);
        }
    }
    return problems;
}

class GuideHtml : public testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may count on a built
    // page.
    void SetUp() override
    {
        ASSERT_TRUE(m_out.isValid());
        QProcess script;
        script.start(u"bash"_s, { source_dir + u"/scripts/build-guide.sh"_s, m_out.path() });
        // The exit code below means something only once the script has ended, hence this check
        // first.
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        m_page = m_out.filePath(u"사용설명서.html"_s);
    }

    QTemporaryDir m_out;
    QString m_page;
};

// Each picture the guide names is in the page as those very bytes, in the guide's order, and the
// page needs nothing beside it.
TEST_F(GuideHtml, HoldsEveryPictureTheGuideNames)
{
    const QString guide_path = source_dir + u"/docs/ko/사용설명서.md"_s;
    const QString guide = QString::fromUtf8(read_all(guide_path));
    const QStringList named = captures(guide, uR"re(!\[[^\]]*\]\(([^)\s]+)\))re"_s);
    // With no picture named, the loop below would pass without comparing anything.
    ASSERT_FALSE(named.isEmpty());
    const QString page = QString::fromUtf8(read_all(m_page));
    const QStringList shown = captures(page, uR"re(<img\s[^>]*src="([^"]*)")re"_s);
    // The loop uses one index for both lists, so their sizes must agree before it starts.
    ASSERT_EQ(shown.size(), named.size());
    const QDir guide_dir = QFileInfo(guide_path).dir();
    for (qsizetype i = 0; i < named.size(); ++i) {
        const QByteArray file = read_all(guide_dir.filePath(named[i]));
        ASSERT_TRUE(file.startsWith(png_signature)) << named[i].toStdString();
        // Needed beside the next check, because picture_bytes would also accept a file lying next
        // to the page.
        EXPECT_TRUE(shown[i].startsWith(u"data:"_s)) << named[i].toStdString();
        EXPECT_EQ(picture_bytes(shown[i], QDir(m_out.path())), file) << named[i].toStdString();
    }
    // Hidden files are listed too, so a leftover under a dot name is noticed.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"사용설명서.html"_s });
}

TEST_F(GuideHtml, HasNoLinkThatLeadsNowhere)
{
    const QString page = QString::fromUtf8(read_all(m_page));
    // A page without links would give an empty list of faults too.
    EXPECT_GT(captures(page, uR"re(<a\s[^>]*href="(#[^"]*)")re"_s).size(), 10);
    EXPECT_EQ(page_problems(m_page), QStringList {});
}

// The check itself, on a page with each kind of fault.
TEST(GuidePageProblems, FindsEachKindOfBrokenReference)
{
    QTemporaryDir dir;
    QFile picture(dir.filePath(u"ok.png"_s));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(png_signature + "rest");
    picture.close();
    const QString page_path = dir.filePath(u"page.html"_s);
    QFile page(page_path);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // Sound references of each kind come first and must not be reported; the five faults follow,
    // three links and two pictures.
    page.write("<h2 id=\"here\">x</h2><a id=\"also\"></a>"
               "<a href=\"#here\">1</a><a href=\"#also\">2</a><a href=\"ok.png\">3</a>"
               "<img src=\"ok.png\" alt=\"\" /><img src=\"data:image/png;base64,"
        + (png_signature + "x").toBase64()
        + "\" />"
          "<a href=\"#gone\">4</a><a href=\"../README.md\">5</a><a href=\"https://example.com/\">6</a>"
          "<img src=\"missing.png\" /><img src=\"data:image/png;base64,aGVsbG8=\" />");
    // Closing writes out what is buffered, before page_problems opens the file by itself.
    page.close();
    // Pictures stand before links, each in page order, because page_problems goes through the page
    // once for either kind.
    EXPECT_EQ(page_problems(page_path),
        (QStringList { u"picture: missing.png"_s, u"picture: data:image/png;base64,aGVsbG8="_s, u"anchor: #gone"_s,
            u"file: ../README.md"_s, u"off the page's folder: https://example.com/"_s }));
}

} // namespace
