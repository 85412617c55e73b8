/*
 * Drives the CSV load from the button press to the filled rows, with files in a temporary
 * directory. The press does not return until the file dialog has closed, so whatever answers it
 * has to be running on a timer beforehand: FileDialogAnswer for the dialog, BoxWatcher for an
 * error box that follows. Each ignores the other's window type, so both can run at once. The tests
 * then compare rows, log pane and boxes with what was expected or there before.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "box_watcher.h"
#include "items/items_file.h"
#include "items/utf8_bom.h"
#include "ui/csv_import.h"
#include "ui/destination_table.h"
#include "window_fixture.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

// Answers the file dialog as the operator would: types the path into the file name field and
// presses open, or cancels when the path is empty. A dialog still open after its answer is
// cancelled, so that a refused answer fails the test instead of leaving it waiting.
class FileDialogAnswer final : public QObject
{
public:
    explicit FileDialogAnswer(QString path)
        : m_path(std::move(path))
    {
        connect(&m_timer, &QTimer::timeout, this, &FileDialogAnswer::poll);
        // Started here, ahead of the press, because the press blocks in the dialog's own event
        // loop.
        m_timer.start(10);
    }

    QString title;
    QStringList filters;
    int answers = 0;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        auto *file_name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        // The first poll that meets the dialog sees 0 and types the path. If the dialog is still
        // open 10 ms later, the next poll sees 1, cancels and leaves answers at 2, which fails the
        // callers' check for 1.
        if (answers++ > 0 || m_path.isEmpty() || !file_name) {
            dialog->reject();
            return;
        }
        // Typed rather than selected: selectFile leaves a focused name field as it is.
        file_name->setText(m_path);
        // accept is protected in QFileDialog and public in QDialog, so the call goes through the
        // base; being virtual, it still reaches the override.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own check that the file exists
    }

    QString m_path;
    QTimer m_timer;
};

QStringList names_and_hosts(const DestinationTable &table)
{
    QStringList shown;
    for (const DestinationRow &row : table.rows())
        shown << row.idx_label->text() + u':' + row.name->text() + u'@' + row.host->text();
    return shown;
}

class CsvImportTest : public testing::Test
{
protected:
    // Replaces what an earlier call left at the same path. The QFile closes as it leaves scope, so
    // the content is written out before the path is used.
    QString write_file(const QByteArray &content)
    {
        const QString path = m_dir.filePath(u"목록.csv"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // Presses "CSV 불러오기…" and picks `path` in the dialog.
    void load_through_dialog(const QString &path)
    {
        FileDialogAnswer answer(path);
        table().csv_button()->click();
        EXPECT_EQ(answer.answers, 1);
        EXPECT_EQ(answer.title, u"CSV 불러오기"_s);
        EXPECT_EQ(answer.filters.value(0), u"CSV 파일 (*.csv)"_s);
    }

    DestinationTable &table() { return *window.app().table(); }

    test::WindowFixture window;
    QTemporaryDir m_dir;
};

// The second record has a comma inside its quoted name and a leading space in its quoted
// passwords; both must reach the fields unchanged.
const QByteArray good_file = QByteArray(utf8_bom)
    + "name,host,port,user,pw,pw_confirm\r\n"
      "스캔-총무팀,192.0.2.10,21,scan1,s1,s1\r\n"
      "\"스캔, 영업팀\",192.0.2.11,2121,scan2,\" s2\",\" s2\"\r\n";

TEST_F(CsvImportTest, ReplacesTheUntouchedStartUpRow)
{
    load_through_dialog(write_file(good_file));
    EXPECT_EQ(
        names_and_hosts(table()), (QStringList { u"1:스캔-총무팀@192.0.2.10"_s, u"2:스캔, 영업팀@192.0.2.11"_s }));
    const DestinationRow &second = table().rows()[1];
    EXPECT_EQ(second.port->text(), u"2121"_s);
    EXPECT_EQ(second.user->text(), u"scan2"_s);
    EXPECT_EQ(second.pw->text(), u" s2"_s);
    EXPECT_EQ(second.pw_confirm->text(), u" s2"_s);
    // Two records and one start-up row: the first record takes over that row and the second needs
    // a new one, hence 2 filled and 1 new.
    EXPECT_EQ(window.pane_messages().last(), u"CSV 불러오기: 2행 채움(새 행 1개)"_s);
}

TEST_F(CsvImportTest, AppendsAfterRowsTheOperatorHasTouched)
{
    // Setting a name is enough to make the start-up row count as touched, so it stays first with
    // its preset host and both records go behind it.
    table().rows()[0].name->setText(u"기존"_s);
    load_through_dialog(write_file(good_file));
    EXPECT_EQ(names_and_hosts(table()),
        (QStringList { u"1:기존@192.168.0.10"_s, u"2:스캔-총무팀@192.0.2.10"_s, u"3:스캔, 영업팀@192.0.2.11"_s }));
}

// Korean Excel's plain CSV: code page 949 with the table's own header; the log says how it was read.
TEST_F(CsvImportTest, ReadsAKoreanExcelFileAndSaysSoInTheLog)
{
    const QByteArray cp949 = "\xC0\xCC\xB8\xA7,FTP \xBC\xAD\xB9\xF6 IP,\xC6\xF7\xC6\xAE,\xB0\xE8\xC1\xA4,"
                             "\xBE\xCF\xC8\xA3,\xBE\xCF\xC8\xA3\xC8\xAE\xC0\xCE\r\n"
                             "\xC3\xD1\xB9\xAB\xC6\xC0,192.0.2.10,21,scan1,,\r\n";
    const QStringList before = window.pane_messages();
    load_through_dialog(write_file(cp949));
    EXPECT_EQ(names_and_hosts(table()), (QStringList { u"1:총무팀@192.0.2.10"_s }));
    const QStringList logged = window.pane_messages().mid(before.size());
    EXPECT_TRUE(logged.contains(u"CSV 인코딩: CP949(EUC-KR)로 읽음"_s)) << logged.join(u'\n').toStdString();

    const QStringList after_cp949 = window.pane_messages();
    // A file with the UTF-8 mark must not bring the code page line; mid() cuts off the one from
    // the first load.
    load_through_dialog(write_file(good_file));
    EXPECT_FALSE(window.pane_messages().mid(after_cp949.size()).contains(u"CSV 인코딩: CP949(EUC-KR)로 읽음"_s));
}

struct BrokenFile
{
    QByteArray content;
    QString problem;
};

TEST_F(CsvImportTest, BrokenFileIsReportedWithItsNameAndLineAndChangesNothing)
{
    const QByteArray header = "name,host,port,user,pw,pw_confirm\n";
    const BrokenFile files[] = {
        { header + "a,192.0.2.1,21,u,p,p\nb,192.0.2.2,21,u\n", u" 3행: 값이 6개여야 하는데 4개입니다."_s },
        { header + "a,192.0.2.1,21,u,p,p\n\"b\nc\",192.0.2.2,21,u,p,p\n",
            u" 3행: name에 줄바꿈이나 제어 문자가 있습니다."_s },
    };
    table().add_row();
    const QStringList before = names_and_hosts(table());
    for (const BrokenFile &file : files) {
        const QString path = write_file(file.content);
        test::BoxWatcher watcher;
        load_through_dialog(path);
        ASSERT_EQ(watcher.boxes.size(), 1u);
        EXPECT_EQ(watcher.boxes[0].title, u"오류"_s);
        EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(watcher.boxes[0].text, QDir::toNativeSeparators(path) + file.problem);
        EXPECT_EQ(names_and_hosts(table()), before);
    }
}

TEST_F(CsvImportTest, PipesDevicesAndOversizedFilesAreRefusedUnread)
{
    const QString fifo = m_dir.filePath(u"pipe.csv"_s);
    // A plain read-only open of a pipe without a writer blocks, so the refusal has to come before
    // the file is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = m_dir.filePath(u"big.csv"_s);
    QFile big_file(big);
    ASSERT_TRUE(big_file.open(QIODevice::WriteOnly));
    // One byte over the limit; resize sets the length without the test writing that much data.
    ASSERT_TRUE(big_file.resize(items_file_limit + 1));
    big_file.close();
    const std::pair<QString, QString> files[] = {
        { fifo, u"%1: CSV 파일을 열 수 없습니다 (일반 파일이 아닙니다)"_s.arg(fifo) },
        { u"/dev/zero"_s, u"/dev/zero: CSV 파일을 열 수 없습니다 (일반 파일이 아닙니다)"_s },
        { big, u"%1: CSV 파일이 너무 큽니다 (10 MB까지 읽습니다)"_s.arg(big) },
    };
    const QStringList before = names_and_hosts(table());
    for (const auto &[path, problem] : files) {
        test::BoxWatcher watcher;
        load_through_dialog(path);
        ASSERT_EQ(watcher.boxes.size(), 1u) << path.toStdString();
        EXPECT_EQ(watcher.boxes[0].title, u"오류"_s);
        EXPECT_EQ(watcher.boxes[0].text, problem);
        EXPECT_EQ(names_and_hosts(table()), before);
    }
}

TEST_F(CsvImportTest, AFileOfMoreRowsThanTheCapIsRefusedNamingTheCap)
{
    QByteArray content = "name,host,port,user,pw,pw_confirm\n";
    // The <= makes one record more than the limit: i runs from 0 to the limit itself, which gives
    // the 5001 rows the message names for a limit of 5,000.
    for (std::size_t i = 0; i <= csv_import_row_limit; ++i)
        content += "n" + QByteArray::number(qulonglong(i)) + ",192.0.2.1,21,u,,\n";
    const QString path = write_file(content);
    const QStringList before = names_and_hosts(table());
    test::BoxWatcher watcher;
    load_through_dialog(path);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"오류"_s);
    EXPECT_EQ(watcher.boxes[0].text,
        QDir::toNativeSeparators(path)
            + u": 행이 너무 많습니다 (5001행). CSV 불러오기는 한 번에 5,000행까지 읽습니다. 더 많은 행은 "
              "tavelin-cli --items로 등록하세요."_s);
    EXPECT_EQ(names_and_hosts(table()), before);
}

TEST_F(CsvImportTest, CancelledDialogChangesNothing)
{
    const QStringList before = names_and_hosts(table());
    // An empty path makes the answer a cancel. No BoxWatcher stands by, since a cancel must raise
    // no message box.
    FileDialogAnswer cancel({});
    table().csv_button()->click();
    EXPECT_EQ(cancel.answers, 1);
    EXPECT_EQ(names_and_hosts(table()), before);
}

} // namespace
} // namespace tavelin
