#include "automation/korean_particle.h"

#include <algorithm>
#include <optional>

namespace tavelin {

namespace {

bool is_latin_letter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

// A Latin word as Korean reads it: capitals or a run without vowels letter by letter, where el, em,
// en and ar end in a consonant; any other word by its ending, where only l, m and n (also ng) stay
// consonants and a final stop is read with a vowel after it (link: 링크).
bool latin_ends_in_consonant(const QString &word)
{
    const QChar last = word.back().toLower();
    const bool spelled = word == word.toUpper()
        || std::none_of(word.begin(), word.end(), [](QChar c) { return QStringLiteral("aeiouyAEIOUY").contains(c); });
    if (spelled)
        return QStringLiteral("lmnr").contains(last);
    return QStringLiteral("lmn").contains(last) || word.endsWith(QLatin1String("ng"), Qt::CaseInsensitive);
}

// Whether the sound at `end` (the last character read) ends in a consonant, when that can be told.
std::optional<bool> ends_in_consonant(const QString &text, qsizetype end)
{
    const QChar c = text.at(end);
    const char16_t u = c.unicode();
    if (u >= 0xAC00 && u <= 0xD7A3)
        return (u - 0xAC00) % 28 != 0;
    if (c.isDigit()) // 영 일 이 삼 사 오 육 칠 팔 구
        return QStringLiteral("0136780").contains(c);
    if (is_latin_letter(c)) {
        qsizetype start = end;
        while (start > 0 && is_latin_letter(text.at(start - 1)))
            --start;
        return latin_ends_in_consonant(text.mid(start, end - start + 1));
    }
    return std::nullopt;
}

} // namespace

QString with_particle(const QString &word, const QString &after_consonant, const QString &after_vowel)
{
    static const QString skipped = QStringLiteral("\"')]}>»”’/ ");
    for (qsizetype i = word.size() - 1; i >= 0; --i) {
        if (skipped.contains(word.at(i)))
            continue;
        if (const std::optional<bool> consonant = ends_in_consonant(word, i))
            return word + (*consonant ? after_consonant : after_vowel);
        break;
    }
    return word + after_consonant + QLatin1Char('(') + after_vowel + QLatin1Char(')');
}

} // namespace tavelin
