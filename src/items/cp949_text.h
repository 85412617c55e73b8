#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

namespace tavelin {

// The UTF-8 form of text in code page 949 (Korean Windows' ANSI code page: KS X 1001 with the
// extension for every modern syllable, as Korean Excel saves "CSV (쉼표로 분리)"); no value when a
// byte sequence is not a character of that code page. On Windows the system's own conversion does
// it; elsewhere the C library's iconv.
std::optional<QByteArray> cp949_to_utf8(QByteArrayView bytes);

} // namespace tavelin
