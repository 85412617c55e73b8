/*
 * Exercises pasting spreadsheet cells into the destination table by key, field menu, drop and
 * middle click. Each test builds a window, puts text on a clipboard or in a drag, sends the event
 * to one field and compares the whole table with the expected rows. Where message boxes matter, a
 * BoxWatcher is set up before the event, because sendEvent returns only after the field has
 * handled it.
 */
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "items/pasted_rows.h"

#include "box_watcher.h"
#include "ui/destination_table.h"
#include "ui/row_fields.h"
#include "window_fixture.h"

// Readable failures for table contents.
static void PrintTo(const QList<QStringList> &rows, std::ostream *os)
{
    // The function stays in the global namespace, where QList lives, because GoogleTest finds
    // PrintTo through the namespace of the printed type.
    for (const QStringList &cells : rows)
        *os << "\n  [" << cells.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

QList<QStringList> table_values(const DestinationTable &table)
{
    // Cells follow the order of value_fields, which has to match the argument order of row(),
    // since the tests compare by position.
    QList<QStringList> values;
    for (const DestinationRow &row : table.rows()) {
        QStringList cells;
        for (const QLineEdit *field : value_fields(row))
            cells << field->text();
        values << cells;
    }
    return values;
}

void press_paste_keys(QLineEdit *field)
{
    field->setFocus();
    // Takes the first shortcut the platform binds to Paste instead of assuming a fixed key. Focus
    // comes first so that the field is in the state it has when a user types.
    const QKeySequence paste = QKeySequence(QKeySequence::Paste);
    const QKeyCombination keys = paste[0];
    QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
    QApplication::sendEvent(field, &press);
}

// The address pre-filled in every new row (a site setting).
const QString host = u"192.168.0.10"_s;

// Builds one expected row. Omitted passwords are null strings, which compare equal to the empty
// text of an untouched field.
QStringList row(const QString &name, const QString &server, const QString &port, const QString &user,
    const QString &pw = {}, const QString &pw_confirm = {})
{
    return { name, server, port, user, pw, pw_confirm };
}

struct PasteCase
{
    // Also becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char *name;
    int rows_before; // rows named R1, R2, ... before the paste
    // Zero-based index of the row that receives the paste; column below counts the same way
    // through value_fields, so 0 is the name and 4 the first password.
    std::size_t row;
    int column;
    QString clipboard;
    QList<QStringList> expected;
};

// Without this GoogleTest would print the raw bytes of the struct in failure messages.
void PrintTo(const PasteCase &paste, std::ostream *os)
{
    *os << paste.name;
}

class TablePasteCases : public testing::TestWithParam<PasteCase>
{
};

// One body serves both outcomes: is_cell_paste decides whether a summary message is expected or
// the field's ordinary paste, which stays silent.
TEST_P(TablePasteCases, FillsRowsFromThePastedField)
{
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    ASSERT_EQ(table.rows()[0].host->text(), host);
    // Starts at 1 because the window already opens with one row.
    for (int i = 1; i < GetParam().rows_before; ++i)
        table.add_row();
    // Distinct names show in the result which rows the paste left alone and which it added, as
    // added rows have an empty name unless the paste fills it.
    for (int i = 0; i < GetParam().rows_before; ++i)
        table.rows()[std::size_t(i)].name->setText(u"R%1"_s.arg(i + 1));
    QGuiApplication::clipboard()->setText(GetParam().clipboard);

    test::BoxWatcher watcher;
    press_paste_keys(value_fields(table.rows()[GetParam().row])[std::size_t(GetParam().column)]);
    EXPECT_TRUE(watcher.boxes.empty());
    EXPECT_EQ(table_values(table), GetParam().expected);
    // Numbering has to continue over added rows, so the last label equals the row count.
    EXPECT_EQ(table.rows().back().idx_label->text(), QString::number(table.rows().size()));
    const QString said = window.pane_messages().last();
    if (!is_cell_paste(GetParam().clipboard)) {
        EXPECT_FALSE(said.startsWith(u"붙여넣기"_s)); // a field's own paste says nothing
        return;
    }
    EXPECT_TRUE(said.startsWith(u"붙여넣기: "_s)) << said.toStdString();
    // The summary counts only added rows: three rows growing to four must end with 1, and a paste
    // that fits the existing rows with 0.
    EXPECT_TRUE(said.endsWith(u"행 채움(새 행 %1개)"_s.arg(table.rows().size() - std::size_t(GetParam().rows_before))))
        << said.toStdString();
}

// Traced from the third case: the paste starts at the port of R2, so 2121 and scan fill port and
// account there, 2222 changes only the port of R3, and the last line needs a new row with an empty
// name. The closing line break adds no row. In the second case the first line has two cells, so
// port and account keep their defaults, while the second has eight and loses the last two. Doubled
// quotes inside a quoted cell become one.
INSTANTIATE_TEST_SUITE_P(Cases, TablePasteCases,
    testing::Values(PasteCase { "HeaderSkippedAndRowsAdded", 1, 0, 0,
                        u"이름\tFTP 서버 IP\t포트\t계정\t암호\t암호확인\r\n"
                        "총무\t192.0.2.1\t21\tscan1\tp1\tp1\r\n"
                        "영업\t192.0.2.2\t2121\tscan2\tp2\tp2\r\n"_s,
                        { row(u"총무"_s, u"192.0.2.1"_s, u"21"_s, u"scan1"_s, u"p1"_s, u"p1"_s),
                            row(u"영업"_s, u"192.0.2.2"_s, u"2121"_s, u"scan2"_s, u"p2"_s, u"p2"_s) } },
        PasteCase { "ShortLinesKeepTheRestLongLinesDropTheExtra", 2, 0, 0,
            u"가\t192.0.2.1\n나\t192.0.2.2\t2121\tscan\tpw\tpw\tmemo\tmore\n"_s,
            { row(u"가"_s, u"192.0.2.1"_s, u"21"_s, u"anonymous"_s),
                row(u"나"_s, u"192.0.2.2"_s, u"2121"_s, u"scan"_s, u"pw"_s, u"pw"_s) } },
        PasteCase { "IntoTheMiddleOfTheTable", 3, 1, 2, u"2121\tscan\n2222\n2323\tftp\n"_s,
            { row(u"R1"_s, host, u"21"_s, u"anonymous"_s), row(u"R2"_s, host, u"2121"_s, u"scan"_s),
                row(u"R3"_s, host, u"2222"_s, u"anonymous"_s), row(u""_s, host, u"2323"_s, u"ftp"_s) } },
        PasteCase { "QuotedCellsIntoThePasswords", 1, 0, 4, u"\"a\"\"b\"\t\"a\"\"b\"\n"_s,
            { row(u"R1"_s, host, u"21"_s, u"anonymous"_s, u"a\"b"_s, u"a\"b"_s) } },
        PasteCase {
            "ASingleValuePastesAsUsual", 1, 0, 1, u"7"_s, { row(u"R1"_s, host + u"7"_s, u"21"_s, u"anonymous"_s) } }),
    [](const testing::TestParamInfo<PasteCase> &info) { return std::string(info.param.name); });

TEST(TablePaste, CellWithALineBreakIsRefusedAndChangesNothing)
{
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    QGuiApplication::clipboard()->setText(u"가\t192.0.2.1\n\"두\n줄\"\t192.0.2.2\n"_s);

    test::BoxWatcher watcher;
    press_paste_keys(table.rows()[0].name);
    // Stops here if no box came up, since the next lines index into the list.
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"오류"_s);
    EXPECT_EQ(watcher.boxes[0].text, u"붙여넣기 2행: 이름에 줄바꿈이나 제어 문자가 있습니다."_s);
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    // The first pasted line was valid, yet it is not applied either: a refused paste leaves the
    // table whole.
    EXPECT_EQ(table_values(table), QList<QStringList> { row(u""_s, host, u"21"_s, u"anonymous"_s) });
}

TEST(TablePaste, TheFieldMenusPasteFillsRowsToo)
{
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    QGuiApplication::clipboard()->setText(u"가\n나\n"_s);
    QLineEdit *field = table.rows()[0].name;

    QContextMenuEvent open_menu(
        QContextMenuEvent::Mouse, field->rect().center(), field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &open_menu);
    // The menu is open but does not block, so the test can reach it as the active popup.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Found by object name, which does not depend on the translated label.
    auto *paste = menu->findChild<QAction *>(u"edit-paste"_s);
    ASSERT_NE(paste, nullptr);
    // Triggering a disabled action does nothing, so this separates a disabled entry from a paste
    // that failed.
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    menu->close();

    // Line breaks alone make this a cell paste: two lines without tabs fill two names.
    EXPECT_EQ(table_values(table),
        (QList<QStringList> {
            row(u"가"_s, host, u"21"_s, u"anonymous"_s), row(u"나"_s, host, u"21"_s, u"anonymous"_s) }));
}

TEST(TablePaste, CellsDroppedOnAFieldFillRowsAndASingleValueDropsAsUsual)
{
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    QLineEdit *port = table.rows()[0].port;
    auto drop = [&](const QString &text) {
        QMimeData data;
        data.setText(text);
        const QPointF at(port->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &enter); // makes the field the drop target
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };

    // Starts at the port, so the second line adds a row and sets only its port.
    drop(u"2121\tscan\r\n2222\r\n"_s);
    EXPECT_EQ(table_values(table),
        (QList<QStringList> { row(u""_s, host, u"2121"_s, u"scan"_s), row(u""_s, host, u"2222"_s, u"anonymous"_s) }));
    test::BoxWatcher watcher;
    drop(u"\"a\nb\"\n"_s);
    EXPECT_EQ(watcher.boxes.size(), 1u);
    // Worked out before the drop, because the new character changes the text that positions refer
    // to. Position 4 would give 21210, position 2 would give 21021; the 2121 also shows that the
    // refused drop changed nothing.
    const int drop_position = port->cursorPositionAt(port->rect().center());
    drop(u"0"_s);
    EXPECT_EQ(port->text(), u"2121"_s.insert(drop_position, u'0'));
}

TEST(TablePaste, MiddleButtonPastesSelectedCellsWhereTheSystemHasASelection)
{
    // Systems without a separate selection clipboard have nothing for the middle button to paste.
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "no selection on this platform";
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    QGuiApplication::clipboard()->setText(u"가\n나\n"_s, QClipboard::Selection);
    QLineEdit *name = table.rows()[0].name;
    const QPointF at(name->rect().center());
    QMouseEvent press(
        QEvent::MouseButtonPress, at, name->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, name->mapToGlobal(at), Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    // Press and release together make a full click; on release the button is no longer listed as
    // held.
    QApplication::sendEvent(name, &press);
    QApplication::sendEvent(name, &release);
    EXPECT_EQ(table_values(table),
        (QList<QStringList> {
            row(u"가"_s, host, u"21"_s, u"anonymous"_s), row(u"나"_s, host, u"21"_s, u"anonymous"_s) }));
}

} // namespace
} // namespace tavelin
