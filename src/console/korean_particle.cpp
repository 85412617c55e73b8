#include "console/korean_particle.h"

#include <optional>

namespace tavelin {

namespace {

// Whether the sound of `c` ends in a consonant, when that can be told.
std::optional<bool> ends_in_consonant(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xAC00 && u <= 0xD7A3)
        return (u - 0xAC00) % 28 != 0;
    if (c.isDigit()) // 영 일 이 삼 사 오 육 칠 팔 구
        return QStringLiteral("0136780").contains(c);
    if (u < 0x80 && c.isLetter()) // letters read by their English names: el, em, en, ar end in a consonant
        return QStringLiteral("lmnrLMNR").contains(c);
    return std::nullopt;
}

} // namespace

QString with_particle(const QString &word, const QString &after_consonant, const QString &after_vowel)
{
    static const QString skipped = QStringLiteral("\"')]}>»”’/ ");
    for (qsizetype i = word.size() - 1; i >= 0; --i) {
        if (skipped.contains(word.at(i)))
            continue;
        if (const std::optional<bool> consonant = ends_in_consonant(word.at(i)))
            return word + (*consonant ? after_consonant : after_vowel);
        break;
    }
    return word + after_consonant + QLatin1Char('(') + after_vowel + QLatin1Char(')');
}

} // namespace tavelin
