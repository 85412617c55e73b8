#pragma once

#include <functional>

#include <QByteArray>

namespace tavelin::cdp {

// Reassembles NUL-terminated messages from reads of any size.
class FrameSplitter final
{
public:
    static constexpr qsizetype max_message_size = 100 * 1024 * 1024;

    // Calls `emit` for each complete message; false when a message grows beyond the cap.
    bool feed(const char *data, qsizetype size, const std::function<void(QByteArray)> &emit);

private:
    QByteArray m_partial;
};

} // namespace tavelin::cdp
