/*
 * Tests the table of destination rows through a whole window: what a new row holds, adding and
 * removing, how typed texts become registration items, and where header, rows and log sit on
 * screen. Input goes through the buttons and fields an operator uses, and results are read back
 * from the widgets or from collect_items. Positions and widths are meaningful only once
 * test::settle_layout has run after a change, so the layout tests call it before they measure.
 */
#include <ostream>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <gtest/gtest.h>

#include "ui/destination_table.h"
#include "ui/status_cell.h"
#include "window_fixture.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

QStringList names_and_numbers(const DestinationTable &table)
{
    QStringList shown;
    for (const DestinationRow &row : table.rows())
        shown << row.idx_label->text() + QLatin1Char(':') + row.name->text();
    return shown;
}

// Four rows named A to D, the start-up row first.
void four_named_rows(DestinationTable &table)
{
    for (int i = 0; i < 3; ++i)
        table.add_button()->click();
    const char16_t *names[] = { u"A", u"B", u"C", u"D" };
    for (std::size_t i = 0; i < 4; ++i)
        table.rows()[i].name->setText(QString::fromUtf16(names[i]));
}

TEST(DestinationTable, StartsWithOnePrefilledRowAndMaskedPasswords)
{
    test::WindowFixture window;
    const auto &rows = window.app().table()->rows();
    ASSERT_EQ(rows.size(), 1u);
    const DestinationRow &row = rows.front();
    EXPECT_EQ(row.idx_label->text(), QStringLiteral("1"));
    EXPECT_FALSE(row.sel->isChecked());
    EXPECT_EQ(row.name->text(), QString());
    EXPECT_EQ(row.host->text(), DestinationTable::default_ftp_host);
    EXPECT_EQ(row.port->text(), QStringLiteral("21"));
    EXPECT_EQ(row.user->text(), QStringLiteral("anonymous"));
    EXPECT_EQ(row.pw->text(), QString());
    EXPECT_EQ(row.pw_confirm->text(), QString());

    row.pw->setText(QStringLiteral("ab c"));
    row.pw_confirm->setText(QStringLiteral("가나"));
    // One mask character per typed character, a space included: "ab c" gives four and the two
    // Hangul syllables give two.
    EXPECT_EQ(row.pw->displayText(), QStringLiteral("****"));
    EXPECT_EQ(row.pw_confirm->displayText(), QStringLiteral("**"));
    EXPECT_EQ(row.name->echoMode(), QLineEdit::Normal);
}

TEST(DestinationTable, RemovesSelectedRowsButNeverTheLastOne)
{
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    four_named_rows(table);

    table.remove_button()->click(); // nothing selected
    EXPECT_EQ(names_and_numbers(table),
        (QStringList { QStringLiteral("1:A"), QStringLiteral("2:B"), QStringLiteral("3:C"), QStringLiteral("4:D") }));

    table.rows()[1].sel->setChecked(true);
    // QPointer turns null when its object is destroyed, so the check below shows that the row's
    // frame is deleted during the click and not merely hidden.
    QPointer<QFrame> removed_frame = table.rows()[1].frame;
    table.remove_button()->click();
    EXPECT_EQ(names_and_numbers(table),
        (QStringList { QStringLiteral("1:A"), QStringLiteral("2:C"), QStringLiteral("3:D") }));
    EXPECT_TRUE(removed_frame.isNull());

    table.add_button()->click();
    // A, C and D are left, so the new row is at index 3. With all four selected the last one
    // survives, keeps its check mark and is renumbered from 4 to 1.
    table.rows()[3].name->setText(QStringLiteral("E"));
    for (const DestinationRow &row : table.rows())
        row.sel->setChecked(true);
    table.remove_button()->click();
    EXPECT_EQ(names_and_numbers(table), QStringList { QStringLiteral("1:E") });
    EXPECT_TRUE(table.rows().front().sel->isChecked());
}

struct CollectCase
{
    const char *name;
    const char *what;
    // Texts put into the first row's fields; expected holds the items they alone should yield,
    // none when the row is to be skipped.
    RowValues typed;
    std::vector<RegistrationItem> expected;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const CollectCase &c, std::ostream *os) { *os << c.name; }
};

class CollectItemsFromFields : public testing::TestWithParam<CollectCase>
{
};

TEST_P(CollectItemsFromFields, ReadsEveryFieldOfEveryRow)
{
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    // A second, complete row makes sure rows are read in order and each from its own fields.
    table.add_button()->click();
    const DestinationRow &row = table.rows()[0];
    const RowValues &typed = GetParam().typed;
    row.name->setText(typed.name);
    row.host->setText(typed.host);
    row.port->setText(typed.port);
    row.user->setText(typed.user);
    row.pw->setText(typed.pw);
    row.pw_confirm->setText(typed.pw_confirm);
    // Just the name is typed; host, port 21 and user come from what a new row is prefilled with.
    table.rows()[1].name->setText(QStringLiteral("뒤"));

    // The second row's item is expected last in each case, also when the first row yields nothing,
    // so a skipped row must not end the reading.
    std::vector<RegistrationItem> expected = GetParam().expected;
    expected.push_back({ QStringLiteral("뒤"), DestinationTable::default_ftp_host, PortNumber { QStringLiteral("21") },
        QStringLiteral("anonymous"), QString(), QString() });
    EXPECT_EQ(collect_items(table.row_values()), expected) << GetParam().what;
}

const QString host = QStringLiteral("192.0.2.20");
const QString user = QStringLiteral("scan");

// An all-digit port becomes a PortNumber in plain form, 021 and full-width digits both giving 21,
// while other port texts stay a QString. The password fields keep their blanks, and a blank
// password alone is enough for a row to be collected, whereas a port alone is not. The last
// argument builds the test names from name, so each one has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CollectItemsFromFields,
    testing::Values(CollectCase { "LeadingZero", "leading zero", { u"가"_s, host, u"021"_s, user, u"p"_s, u"q"_s },
                        { { u"가"_s, host, PortNumber { u"21"_s }, user, u"p"_s, u"q"_s } } },
        CollectCase { "FullWidthDigitsAndUnicodeBlanks",
            "full-width digits, Unicode blanks trimmed around name, host, port and user",
            { u"\u3000가\t"_s, u" "_s + host + u"\u00a0"_s, u" ２１ "_s, u"\n"_s + user, u"p"_s, u"p"_s },
            { { u"가"_s, host, PortNumber { u"21"_s }, user, u"p"_s, u"p"_s } } },
        CollectCase { "NonDigitPortStaysText", "texts that are not digits stay texts",
            { u"가"_s, host, u"21a"_s, user, {}, {} }, { { u"가"_s, host, u"21a"_s, user, {}, {} } } },
        CollectCase { "SignIsNotADigit", "a sign is not a digit", { u"가"_s, host, u"-21"_s, user, {}, {} },
            { { u"가"_s, host, u"-21"_s, user, {}, {} } } },
        CollectCase { "SuperscriptTwo", "superscript two", { u"가"_s, host, u"\u00b2"_s, user, {}, {} },
            { { u"가"_s, host, u"\u00b2"_s, user, {}, {} } } },
        CollectCase { "EmptyPort", "empty port", { u"가"_s, host, {}, user, {}, {} },
            { { u"가"_s, host, QString(), user, {}, {} } } },
        CollectCase { "OnlyAPortIsSkipped", "only a port: skipped", { {}, {}, u"21"_s, {}, {}, {} }, {} },
        CollectCase { "OnlyABlankPasswordIsCollected", "only a blank password: collected",
            { {}, {}, u"21"_s, {}, u" "_s, {} }, { { {}, {}, PortNumber { u"21"_s }, {}, u" "_s, {} } } },
        CollectCase { "PasswordsKeptAsTyped", "passwords kept as typed",
            { u"가"_s, host, u"21"_s, user, u" pw "_s, u"pw "_s },
            { { u"가"_s, host, PortNumber { u"21"_s }, user, u" pw "_s, u"pw "_s } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DestinationTable, HeaderCellsLineUpWithTheRowsBelow)
{
    test::WindowFixture window;
    DestinationTable &table = *window.app().table();
    table.add_button()->click();
    test::settle_layout();

    QWidget *header = table.header();
    // Both grids start at the same left edge on screen.
    EXPECT_EQ(
        header->mapTo(header->window(), QPoint()).x(), table.rows()[0].frame->mapTo(header->window(), QPoint()).x());
    // Indexed by column below, so the order has to be that of the cells list; the texts at 3 and 8
    // pin it.
    const QList<QLabel *> header_labels = header->findChildren<QLabel *>();
    ASSERT_EQ(header_labels.size(), 9);
    EXPECT_EQ(header_labels[3]->text(), u"FTP 서버 IP"_s);
    EXPECT_EQ(header_labels[8]->text(), u"상태"_s);

    for (const DestinationRow &row : table.rows()) {
        const QList<QWidget *> cells { row.sel, row.idx_label, row.name, row.host, row.port, row.user, row.pw,
            row.pw_confirm, row.status };
        for (int column = 0; column < 9; ++column) {
            // A header label sits 3 px inside its column on both sides, while the cells have
            // insets of their own: 4 and 4 for the check box, 0 and 6 for the number, 3 and 3 for
            // the rest. If a header label is at x 40, its column begins at 37, and the cell below
            // must be at 40 for a field, 41 for a check box and 37 for a number. right() is x +
            // width - 1 for label and cell alike, so the offset by one cancels out.
            const int header_left = header_labels[column]->x() - 3;
            const int header_right = header_labels[column]->geometry().right() + 3;
            const int pad_left = column == 0 ? 4 : column == 1 ? 0 : 3;
            const int pad_right = column == 0 ? 4 : column == 1 ? 6 : 3;
            EXPECT_EQ(cells[column]->x() - pad_left, header_left) << "column " << column;
            EXPECT_EQ(cells[column]->geometry().right() + pad_right, header_right) << "column " << column;
        }
    }
    // Wider in characters means wider on screen.
    const DestinationRow &row = table.rows()[0];
    EXPECT_GT(row.host->width(), row.name->width());
    EXPECT_GT(row.name->width(), row.user->width());
    EXPECT_GT(row.user->width(), row.port->width());
    EXPECT_EQ(row.pw->width(), row.user->width());
}

TEST(DestinationTable, HeaderStaysAboveTheRowsAsTheyScroll)
{
    test::WindowFixture window;
    App &app = window.app();
    DestinationTable &table = *app.table();
    // Twenty added to the start-up row give the 21 counted below, enough to need scrolling.
    for (int i = 0; i < 20; ++i)
        table.add_button()->click();
    test::settle_layout();
    EXPECT_EQ(table.row_count_label()->text(), u"행 21개"_s);
    const QPoint header_at = table.header()->mapTo(&app, QPoint());
    // Rows exactly as wide as the view leave nothing to scroll sideways.
    EXPECT_EQ(table.inner()->width(), table.canvas()->viewport()->width());

    QScrollBar *bar = table.canvas()->verticalScrollBar();
    // Without anything to scroll the checks below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(table.inner()->y(), -bar->maximum()); // the bar moves the rows
    EXPECT_EQ(table.header()->mapTo(&app, QPoint()), header_at); // and not the header
    EXPECT_TRUE(table.header()->isVisible());
    table.canvas()->ensureWidgetVisible(table.rows().front().name);
    EXPECT_LT(bar->value(), bar->maximum()); // the view's scrolling moves the bar

    table.rows()[0].sel->setChecked(true);
    table.remove_button()->click();
    EXPECT_EQ(table.row_count_label()->text(), u"행 20개"_s);
}

TEST(DestinationTable, RowsAndLogShareASplitterThatGivesTheRowsMoreAtFirst)
{
    test::WindowFixture window;
    App &app = window.app();
    test::settle_layout();
    QSplitter &splitter = *app.splitter();
    ASSERT_EQ(splitter.count(), 2);
    EXPECT_EQ(splitter.widget(0), app.table()->table_area());
    EXPECT_TRUE(splitter.widget(1)->isAncestorOf(app.log_text()));
    const QList<int> sizes = splitter.sizes();
    EXPECT_GT(sizes[0], sizes[1]);
    EXPECT_GE(app.table()->canvas()->height(), 260);

    // Dragged towards the log: the rows get the room.
    const int canvas_before = app.table()->canvas()->height();
    // The splitter may give less than the 100 px asked for when a minimum size is in the way, so
    // the expected height is worked out from the distance really moved.
    splitter.setSizes({ sizes[0] + 100, sizes[1] - 100 });
    test::settle_layout();
    const int moved = splitter.sizes()[0] - sizes[0];
    EXPECT_GT(moved, 0);
    // The canvas takes the whole gain, so the other parts of the table area keep their height.
    EXPECT_EQ(app.table()->canvas()->height(), canvas_before + moved);
}

} // namespace
} // namespace tavelin
