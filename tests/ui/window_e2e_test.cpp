#include <QCheckBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/app.h"
#include "box_watcher.h"
#include "console-sim/console_sim_server.h"
#include "console-sim/sim_state_client.h"
#include "isolated_register.h"
#include "ui/destination_table.h"

namespace tavelin {
namespace {

using namespace Qt::Literals::StringLiterals;

// ASCII as key presses, Hangul as a Korean input method commits it.
void type_into(QLineEdit *entry, const QString &text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(entry, QString(ch));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QCoreApplication::sendEvent(entry, &commit);
        }
    }
    ASSERT_EQ(entry->text(), text);
}

// The whole window against the printer-console simulator on 127.0.0.1, through the product's run and
// headless Chromium (kept to loopback): rows typed into the entries, the run button pressed, the outcome in its box.
TEST(WindowEndToEnd, RegistersTypedRowsOnTheSimulator)
{
    sim::SimOptions options;
    options.admin_password = "관리자암호";
    sim::ConsoleSimServer simulator(options);
    const int port = simulator.start();
    ASSERT_GT(port, 0);
    const QString printer = u"127.0.0.1:%1"_s.arg(port);

    App app([&] { return QStringList { printer }; }, test::isolated_register());
    app.show();
    ASSERT_EQ(app.ip_var(), printer);

    type_into(app.admin_pw_entry(), u"관리자암호"_s);
    QTest::mouseClick(app.headful_check(), Qt::LeftButton);
    ASSERT_FALSE(app.headful_check()->isChecked());
    QTest::mouseClick(app.table()->add_button(), Qt::LeftButton);
    const std::vector<DestinationRow> &rows = app.table()->rows();
    ASSERT_EQ(rows.size(), 2u);
    type_into(rows[0].name, u"스캔 1층"_s);
    type_into(rows[0].host, u"192.0.2.40"_s);
    type_into(rows[0].pw, u"pw one"_s);
    type_into(rows[0].pw_confirm, u"pw one"_s);
    type_into(rows[1].name, u"스캔 2층"_s);
    type_into(rows[1].host, u"192.0.2.41"_s);
    type_into(rows[1].port, u"021"_s);
    type_into(rows[1].user, u"scanner"_s);

    test::BoxWatcher watcher;
    QTest::mouseClick(app.run_button(), Qt::LeftButton);

    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].title, u"완료"_s) << watcher.boxes[0].text.toStdString();
    EXPECT_EQ(watcher.boxes[0].text, u"FTP 등록 완료!\n프린터: %1\n인원: 2명\n로그아웃까지 완료"_s.arg(printer));

    const QJsonObject state = sim::fetch_sim_state(port).value_or(QJsonObject());
    simulator.stop();
    const QJsonArray entries = state.value(u"entries"_s).toArray();
    ASSERT_EQ(entries.size(), 2);
    const auto entry = [&](int i, const QString &key) { return entries[i].toObject().value(key).toString(); };
    EXPECT_EQ(entry(0, u"name"_s), u"스캔 1층"_s);
    EXPECT_EQ(entry(0, u"server"_s), u"192.0.2.40"_s);
    EXPECT_EQ(entry(0, u"port"_s), u"21"_s);
    EXPECT_EQ(entry(0, u"account"_s), u"anonymous"_s);
    EXPECT_EQ(entry(0, u"password"_s), u"pw one"_s);
    EXPECT_EQ(entry(0, u"confirmation"_s), u"pw one"_s);
    EXPECT_EQ(entry(1, u"name"_s), u"스캔 2층"_s);
    EXPECT_EQ(entry(1, u"port"_s), u"21"_s);
    EXPECT_EQ(entry(1, u"account"_s), u"scanner"_s);
    EXPECT_EQ(entry(1, u"password"_s), QString());
    EXPECT_EQ(state.value(u"sign_outs"_s).toInt(), 1);

    // The log pane saw the whole run, and no password reached it.
    const QString pane = app.log_text()->toPlainText();
    EXPECT_TRUE(pane.contains(u"✅ 전체 완료 (로그아웃 포함)"_s));
    EXPECT_FALSE(pane.contains(u"관리자암호"_s));
    EXPECT_FALSE(pane.contains(u"pw one"_s));
}

} // namespace
} // namespace tavelin
