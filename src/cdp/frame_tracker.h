#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QJsonObject>
#include <QString>

#include "cdp/connection.h"
#include "cdp/protocol_listener.h"

namespace tavelin::cdp {

struct ExecutionContextRecord
{
    int id = 0;
    QString session;
    QString frame_id;
    bool is_main_world = false;
    bool is_utility_world = false;
    QString script_object_id; // the installed page script, once per context
};

struct FrameRecord
{
    QString id;
    QString parent_id;
    QString name;
    QString url;
    QString loader_id;
    std::set<QString> lifecycle;
    QString session;
    QString main_context; // keys into the context table
    QString utility_context;
    // Navigation bookkeeping: sequence numbers from one counter shared by all frames.
    quint64 requested_navigation = 0;
    quint64 settled_navigation = 0;
    quint64 committed = 0;
};

// State of one page's frames and execution contexts, updated only from events.
class FrameTracker final : public ProtocolListener
{
public:
    explicit FrameTracker(QString utility_world_name);

    const QString &utility_world_name() const { return m_utility_world; }

    void seed(const QString &session, const QJsonObject &frame_tree);
    bool seeded() const { return m_seeded; }
    void on_event(const ProtocolEvent &event) override;

    QString main_frame_id() const { return m_main_frame; }
    FrameRecord *frame(const QString &id);
    const FrameRecord *frame(const QString &id) const;
    ExecutionContextRecord *context(const QString &key);
    QString add_context(const QString &session, int id, const QString &frame_id, bool utility);
    void set_session(const QString &frame_id, const QString &session);
    // A context that a call found gone; the next use asks for a fresh one.
    void forget_context(const QString &key);
    void drop_session(const QString &session);
    quint64 sequence() const { return m_sequence; }
    // Grows with every change of a frame or context, for waits that retry on any change.
    quint64 revision() const { return m_revision; }
    std::vector<const FrameRecord *> frames() const;

    static QString context_key(const QString &session, int id)
    {
        return session + QLatin1Char('/') + QString::number(id);
    }

private:
    // Returns true when the event was one of the tracker's.
    bool apply(const ProtocolEvent &event);
    void seed_frame(const QString &session, const QJsonObject &tree, const QString &parent);
    void frame_navigated(const QString &session, const QJsonObject &frame);
    void remove_frame(const QString &id);
    void remove_children(const QString &id);
    void drop_contexts_of_frame(const QString &frame_id);
    void context_created(const QString &session, const QJsonObject &context);
    bool names_unknown_frame(const ProtocolEvent &event) const;

    QString m_utility_world;
    bool m_seeded = false;
    QString m_main_frame;
    std::map<QString, FrameRecord> m_frames;
    std::map<QString, ExecutionContextRecord> m_contexts;
    std::vector<ProtocolEvent> m_buffered;
    quint64 m_sequence = 0;
    quint64 m_revision = 0;
};

} // namespace tavelin::cdp
