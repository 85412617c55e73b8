/*
 * Keeps the newest 64 KiB of appended text and an end-of-output flag, both guarded by one mutex.
 */
#include "cdp/stderr_ring.h"

#include <QStringList>

namespace tavelin::cdp {

void StderrRing::append(const char *data, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    m_text.append(data, size);
    // Drops the oldest bytes, so the text may start in the middle of a line.
    if (m_text.size() > capacity)
        m_text.erase(0, m_text.size() - capacity);
}

void StderrRing::mark_eof()
{
    {
        std::lock_guard lock(m_mutex);
        m_eof = true;
    }
    m_eof_signal.notify_all();
}

bool StderrRing::wait_eof(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Returns at once if mark_eof() ran first; false means the time ran out.
    return m_eof_signal.wait_for(lock, timeout, [this] { return m_eof; });
}

std::string StderrRing::text() const
{
    std::lock_guard lock(m_mutex);
    return m_text;
}

QString StderrRing::tail(int max_lines) const
{
    // text() locks and copies, so the splitting holds no lock.
    const QStringList all = QString::fromUtf8(text()).split(QLatin1Char('\n'));
    QStringList kept;
    for (auto it = all.rbegin(); it != all.rend() && kept.size() < max_lines; ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty())
            kept.prepend(line);
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace tavelin::cdp
