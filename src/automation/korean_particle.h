#pragma once

#include <QString>

namespace tavelin {

// `word` followed by the particle that fits how it is read: `after_consonant` (이, 을, 은, 과) when its
// last sound ends in a consonant, `after_vowel` (가, 를, 는, 와) otherwise. Closing quotes and brackets
// are read past; a word whose last sound is not known takes both, as in "이(가)".
QString with_particle(const QString &word, const QString &after_consonant, const QString &after_vowel);

} // namespace tavelin
