/*
 * Turns station names into text keys once and answers queries by comparing text with them. The
 * constructor folds a name, walks its code points and takes the speller's reading of Han
 * characters to build the syllable keys. Search folds the query the same way, so both sides are in
 * one form, and returns positions in the list the constructor was given.
 */
#include "stations/station_search.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QHash>
#include <algorithm>
#include <memory>

namespace quenvox {
namespace {

// Names and queries compared without case and without the difference between full-width and
// half-width forms.
QString Fold(const QString& text) {
  return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// The pinyin of single Chinese characters, lower case without tones, from ICU's transliterator;
// each character is transliterated once.
class PinyinSpeller {
 public:
  PinyinSpeller() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    // Without a transliterator Spell returns an empty reading, and the index falls back to the
    // characters themselves.
    if (U_FAILURE(status)) transliterator_.reset();
  }

  // Empty when the character has no reading.
  QString Spell(char32_t character) {
    const auto known = spellings_.constFind(character);
    if (known != spellings_.cend()) return *known;
    QString spelling;
    if (transliterator_) {
      icu::UnicodeString text(static_cast<UChar32>(character));
      transliterator_->transliterate(text);
      for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (c >= u'a' && c <= u'z') {
          spelling += QChar(c);
        } else if (c >= u'A' && c <= u'Z') {
          spelling += QChar(c - u'A' + u'a');
        } else {
          spelling.clear();  // not a plain reading: the character is kept as it is
          break;
        }
      }
    }
    // Empty results are stored too, so a character without a reading is not tried again.
    spellings_.insert(character, spelling);
    return spelling;
  }

 private:
  std::unique_ptr<icu::Transliterator> transliterator_;
  QHash<char32_t, QString> spellings_;
};

}  // namespace

StationSearchIndex::StationSearchIndex(const QStringList& names) {
  PinyinSpeller speller;
  keys_.reserve(static_cast<size_t>(names.size()));
  for (const QString& name : names) {
    Keys keys;
    keys.text = Fold(name);
    for (const char32_t c : keys.text.toUcs4()) {
      QString syllable;
      if (QChar::script(c) == QChar::Script_Han) syllable = speller.Spell(c);
      if (syllable.isEmpty() && QChar::isLetterOrNumber(c)) syllable = QString::fromUcs4(&c, 1);
      if (syllable.isEmpty()) continue;
      // Taken before the syllable is appended: 中国 gives the starts 0 and 5 in "zhongguo". They
      // ascend, as the binary search in Matches needs.
      keys.starts.push_back(static_cast<int>(keys.spelling.size()));
      keys.spelling += syllable;
      // A character kept as itself may be a surrogate pair; taking one unit would split it.
      keys.initials += syllable.left(syllable.front().isHighSurrogate() ? 2 : 1);
    }
    keys_.push_back(std::move(keys));
  }
}

bool StationSearchIndex::Matches(const Keys& keys, const QString& folded) {
  if (keys.text.contains(folded) || keys.initials.contains(folded)) return true;
  // The first hit may lie inside a syllable: in "tianan" (starts 0 and 4) "an" is found at 2, then
  // at 4, which counts.
  for (qsizetype at = keys.spelling.indexOf(folded); at >= 0;
       at = keys.spelling.indexOf(folded, at + 1)) {
    if (std::binary_search(keys.starts.begin(), keys.starts.end(), static_cast<int>(at))) {
      return true;
    }
  }
  return false;
}

QList<int> StationSearchIndex::Search(const QString& query) const {
  const QString folded = Fold(query);
  QList<int> rows;
  for (size_t row = 0; row < keys_.size(); ++row) {
    if (folded.isEmpty() || Matches(keys_[row], folded)) rows.push_back(static_cast<int>(row));
  }
  return rows;
}

}  // namespace quenvox
