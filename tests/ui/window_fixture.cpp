/*
 * Shared helpers for the window tests: a fixture that builds and shows an App whose printer list,
 * run and clock come from the fixture's own members, plus functions that queue input, let the
 * layout settle and read back row statuses and log lines.
 */
#include "window_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "ui/destination_table.h"
#include "ui/status_cell.h"

namespace tavelin {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RegistrationItem. Passwords appear only as their lengths, and the port says whether it is held
// as a number or as text.
void PrintTo(const RegistrationItem &item, std::ostream *os)
{
    const QString port = std::holds_alternative<PortNumber>(item.port)
        ? QStringLiteral("number ") + std::get<PortNumber>(item.port).decimal
        : QStringLiteral("text \"") + std::get<QString>(item.port) + QLatin1Char('"');
    *os << QStringLiteral("{%1 | %2 | %3 | %4 | pw %5 | confirm %6}")
               .arg(item.name, item.host, port, item.user, QString::number(item.pw.size()),
                   QString::number(item.pw_confirm.size()))
               .toStdString();
}

} // namespace tavelin

namespace tavelin::test {

void settle_layout()
{
    // Handling one event can post further ones, such as a layout request after a resize, so a
    // single pass may not be enough.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// Sends a click the way the platform queues one: delivered whenever events are next processed.
void queue_click(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    // postEvent takes ownership of the event, which therefore has to be on the heap. The release
    // carries NoButton as its held buttons because the left one is already up.
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void queue_space_key(QWidget *widget)
{
    QCoreApplication::postEvent(
        widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(
        widget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
}

QStringList statuses(const DestinationTable &table)
{
    QStringList texts;
    for (const DestinationRow &row : table.rows())
        texts << row.status->text();
    return texts;
}

WindowFixture::WindowFixture(QStringList ips)
    : printer_ips(std::move(ips))
{
    // Both printer_ips and now are read at each call, so a test can change them after
    // construction. The request is recorded before run_behaviour runs, so it is kept even when
    // that throws.
    m_app = std::make_unique<App>([this] { return printer_ips; },
        [this](const RegistrationRequest &request, ProgressLog &log, RunProgress &progress) {
            calls.push_back(request);
            if (run_behaviour)
                run_behaviour(log, progress);
        },
        nullptr, [this] { return now; });
    m_app->show();
}

QStringList WindowFixture::pane_messages() const
{
    // Anchored to the line start: "[09:05:07] OK" becomes "OK", while a time later in the message
    // stays.
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
    QStringList messages;
    for (const QString &line : m_app->log_text()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        messages << QString(line).remove(stamp);
    return messages;
}

} // namespace tavelin::test
