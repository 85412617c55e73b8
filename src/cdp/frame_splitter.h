#pragma once

#include <functional>

#include <QByteArray>

namespace tavelin::cdp {

// Reassembles NUL-terminated messages from reads of any size.
class FrameSplitter final
{
public:
    static constexpr qsizetype max_message_size = 100 * 1024 * 1024;

    explicit FrameSplitter(qsizetype max_size = max_message_size)
        : m_max_size(max_size)
    { }

    // Calls `emit` for each complete message; false when a message grows beyond the cap.
    bool feed(const char *data, qsizetype size, const std::function<void(QByteArray)> &emit);

private:
    qsizetype m_max_size;
    QByteArray m_partial;
};

} // namespace tavelin::cdp
