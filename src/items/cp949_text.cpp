#include "items/cp949_text.h"

#ifdef _WIN32
#include <string>

#include <windows.h>

#include <QString>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace tavelin {

#ifdef _WIN32

std::optional<QByteArray> cp949_to_utf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QByteArray();
    constexpr UINT code_page = 949;
    const int size = int(bytes.size());
    const int wide_size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wide_size <= 0)
        return std::nullopt;
    std::wstring wide(std::size_t(wide_size), L'\0');
    if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), wide_size) != wide_size)
        return std::nullopt;
    return QString::fromWCharArray(wide.data(), wide_size).toUtf8();
}

#else

namespace {

// One conversion descriptor per call: iconv keeps state in it, and a call may come from any thread.
class Cp949Converter final
{
public:
    Cp949Converter()
        : m_descriptor(iconv_open("UTF-8", "CP949"))
    { }
    ~Cp949Converter()
    {
        if (usable())
            iconv_close(m_descriptor);
    }
    Cp949Converter(const Cp949Converter &) = delete;
    Cp949Converter &operator=(const Cp949Converter &) = delete;

    bool usable() const { return m_descriptor != iconv_t(-1); }
    iconv_t descriptor() const { return m_descriptor; }

private:
    iconv_t m_descriptor;
};

} // namespace

std::optional<QByteArray> cp949_to_utf8(QByteArrayView bytes)
{
    const Cp949Converter converter;
    if (!converter.usable())
        return std::nullopt;
    // A byte becomes at most one UTF-8 byte, two bytes at most three.
    QByteArray utf8(bytes.size() * 3 / 2 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    std::size_t in_left = std::size_t(bytes.size());
    char *out = utf8.data();
    std::size_t out_left = std::size_t(utf8.size());
    while (in_left > 0) {
        if (iconv(converter.descriptor(), &in, &in_left, &out, &out_left) != std::size_t(-1))
            continue;
        if (errno != E2BIG)
            return std::nullopt; // EILSEQ: no such character; EINVAL: cut off at the end
        const qsizetype written = out - utf8.data();
        utf8.resize(utf8.size() * 2);
        out = utf8.data() + written;
        out_left = std::size_t(utf8.size() - written);
    }
    utf8.truncate(out - utf8.data());
    return utf8;
}

#endif

} // namespace tavelin
