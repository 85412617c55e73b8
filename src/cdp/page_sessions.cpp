#include "cdp/page_sessions.h"

#include <QJsonObject>

#include "automation/page.h"
#include "cdp/cdp_errors.h"
#include "cdp/engine_texts.h"

namespace tavelin::cdp {

namespace {

// Where the replies to the utility worlds of the frames known at set-up start.
constexpr std::size_t first_world_reply = 3;

// waitForDebuggerOnStart holds a new target before its scripts run, so each attached target has to
// be released by Runtime.runIfWaitingForDebugger. With flatten, a child's messages share this
// connection and are told apart by session id.
QJsonObject auto_attach_params()
{
    return { { QStringLiteral("autoAttach"), true }, { QStringLiteral("waitForDebuggerOnStart"), true },
        { QStringLiteral("flatten"), true } };
}

} // namespace

PageSessions::PageSessions(Connection &connection, FrameTracker &tracker, QString session_id)
    : m_connection(connection)
    , m_tracker(tracker)
    , m_session_id(std::move(session_id))
{
    // The top session counts as owned from construction on, before initialize() has run.
    m_sessions.insert(m_session_id);
}

void PageSessions::initialize()
{
    try {
        set_up(Deadline::after_ms(30000));
    } catch (const DeadlineExceeded &) {
        throw automation::AutomationError(
            QStringLiteral("새 탭을 열지 못했습니다: 탭이 준비 요청에 제때 응답하지 않았습니다"));
    } catch (const ProtocolError &error) {
        QString text = error.message();
        if (text.contains(QLatin1String("DeveloperToolsAvailability"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("policy"), Qt::CaseInsensitive))
            text += QStringLiteral(" (DeveloperToolsAvailability 정책이 개발자 도구를 막고 있을 수 있습니다)");
        throw automation::AutomationError(QStringLiteral("새 탭을 열지 못했습니다: ") + text);
    } catch (const OperationFailure &failure) {
        throw automation::AutomationError(QStringLiteral("새 탭을 열지 못했습니다: ") + failure.text());
    }
}

void PageSessions::set_up(const Deadline &deadline)
{
    // Replies are read by position: index 1 is the answer to Page.getFrameTree.
    const std::vector<QJsonObject> first = m_connection.call_batch(
        m_session_id, { { QStringLiteral("Page.enable"), {} }, { QStringLiteral("Page.getFrameTree"), {} } }, deadline);
    m_tracker.seed(m_session_id, first[1].value(QStringLiteral("frameTree")).toObject());
    // The order of this list ties replies to frames: setup_commands() adds one createIsolatedWorld
    // per id in the same order.
    std::vector<QString> frame_ids;
    for (const FrameRecord *frame : m_tracker.frames())
        frame_ids.push_back(frame->id);
    const std::vector<QJsonObject> replies = m_connection.call_batch(m_session_id, setup_commands(frame_ids), deadline);
    for (std::size_t i = 0; i < frame_ids.size(); ++i) {
        // A frame the tracker does not know, or one that already has a utility context, is
        // skipped. For two frames the worlds are in replies[3] and replies[4].
        if (m_tracker.frame(frame_ids[i]) && m_tracker.frame(frame_ids[i])->utility_context.isEmpty())
            m_tracker.add_context(m_session_id,
                replies[first_world_reply + i].value(QStringLiteral("executionContextId")).toInt(), frame_ids[i], true);
    }
}

// Exactly three commands must stand before the per-frame worlds, because set_up() finds their
// replies from first_world_reply on. A command added ahead of them needs that constant raised too;
// one added after them shifts nothing.
std::vector<ProtocolCommand> PageSessions::setup_commands(const std::vector<QString> &frame_ids) const
{
    const QString &world_name = m_tracker.utility_world_name();
    std::vector<ProtocolCommand> setup {
        { QStringLiteral("Page.setLifecycleEventsEnabled"), { { QStringLiteral("enabled"), true } } },
        { QStringLiteral("Runtime.enable"), {} },
        { QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
            { { QStringLiteral("source"), QString() }, { QStringLiteral("worldName"), world_name } } },
    };
    for (const QString &frame_id : frame_ids) {
        setup.push_back({ QStringLiteral("Page.createIsolatedWorld"),
            { { QStringLiteral("frameId"), frame_id }, { QStringLiteral("worldName"), world_name },
                { QStringLiteral("grantUniveralAccess"), true } } });
    }
    setup.push_back({ QStringLiteral("Target.setAutoAttach"), auto_attach_params() });
    setup.push_back({ QStringLiteral("Target.getTargetInfo"), {} });
    setup.push_back({ QStringLiteral("Emulation.setFocusEmulationEnabled"), { { QStringLiteral("enabled"), true } } });
    // Stays last, so that a page held at its start runs only once the commands above have been
    // issued.
    setup.push_back({ QStringLiteral("Runtime.runIfWaitingForDebugger"), {} });
    return setup;
}

void PageSessions::on_event(const ProtocolEvent &event)
{
    // A child's attach and detach come on its parent's session; the browser's own are the top session's.
    if (event.session.isEmpty())
        return;
    if (event.method == QLatin1String("Target.attachedToTarget"))
        attach_child(event);
    else if (event.method == QLatin1String("Target.detachedFromTarget"))
        detach_child(event);
}

// Iframe targets are registered and set up, while other types, such as workers, are only released.
void PageSessions::attach_child(const ProtocolEvent &event)
{
    const QString child = event.params.value(QStringLiteral("sessionId")).toString();
    const QJsonObject info = event.params.value(QStringLiteral("targetInfo")).toObject();
    if (info.value(QStringLiteral("type")).toString() == QLatin1String("iframe")) {
        m_sessions.insert(child);
        m_tracker.set_session(info.value(QStringLiteral("targetId")).toString(), child);
        set_up_child(child);
    }
    // Kept outside the iframe branch, since a held target of another type would otherwise never
    // start. For an iframe it comes after the set-up commands, so they reach the session before
    // its scripts run.
    if (event.params.value(QStringLiteral("waitingForDebugger")).toBool())
        m_connection.send_oneway(child, QStringLiteral("Runtime.runIfWaitingForDebugger"));
}

// Asks for no frame tree and creates no world directly: the script registered under worldName
// makes the browser create that world in the child's new documents. Auto-attach is set here again
// so that frames nested inside this one attach as well.
void PageSessions::set_up_child(const QString &child)
{
    m_connection.send_oneway(child, QStringLiteral("Page.enable"));
    m_connection.send_oneway(
        child, QStringLiteral("Page.setLifecycleEventsEnabled"), { { QStringLiteral("enabled"), true } });
    m_connection.send_oneway(child, QStringLiteral("Runtime.enable"));
    m_connection.send_oneway(child, QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
        { { QStringLiteral("source"), QString() }, { QStringLiteral("worldName"), m_tracker.utility_world_name() } });
    m_connection.send_oneway(child, QStringLiteral("Target.setAutoAttach"), auto_attach_params());
    m_connection.send_oneway(
        child, QStringLiteral("Emulation.setFocusEmulationEnabled"), { { QStringLiteral("enabled"), true } });
}

void PageSessions::detach_child(const ProtocolEvent &event)
{
    const QString child = event.params.value(QStringLiteral("sessionId")).toString();
    m_connection.fail_session(child, engine_text::page_closed);
    m_tracker.drop_session(child);
    m_sessions.erase(child);
}

} // namespace tavelin::cdp
