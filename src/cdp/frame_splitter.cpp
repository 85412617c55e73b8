/*
 * Cuts a byte stream into messages at each NUL byte, carrying an unfinished tail over in m_partial
 * to the next call.
 */
#include "cdp/frame_splitter.h"

namespace tavelin::cdp {

bool FrameSplitter::feed(const char *data, qsizetype size, const std::function<void(QByteArray)> &emit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != '\0')
            continue;
        if (m_partial.isEmpty()) {
            emit(QByteArray(data + start, i - start));
        } else {
            m_partial.append(data + start, i - start);
            emit(std::exchange(m_partial, QByteArray()));
        }
        start = i + 1;
    }
    // With "ab\0c" read into an empty splitter, "ab" is emitted and "c" waits here.
    m_partial.append(data + start, size - start);
    return m_partial.size() <= m_max_size;
}

} // namespace tavelin::cdp
