#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace quenvox {

// Finds stations by what a user types for their names. A name matches a query when
// - it contains the query, ignoring case and full-width against half-width forms (ＡＢＣ１ = abc1);
// - or the initials of its syllables contain it: 中国之声 matches "zgzs" and "gzs";
// - or its pinyin without tones contains it from the start of a syllable: "zhongguozhisheng",
//   "guozhi", "guozhish", but not "ongguo".
// A Chinese character is one syllable; every other letter or digit counts as a syllable of its
// own (so "CRI环球资讯" matches "crihq" and "huanqiu"); blanks and punctuation are left out of the
// syllables.
//
// The keys of every name are worked out once, when the index is built; a search only compares
// text.
class StationSearchIndex {
 public:
  explicit StationSearchIndex(const QStringList& names);

  // The rows of the names that match, ascending; every row for an empty query.
  QList<int> Search(const QString& query) const;

 private:
  struct Keys {
    QString text;             // the name, folded
    QString initials;         // the first letter of each syllable
    QString spelling;         // the syllables in full
    std::vector<int> starts;  // where each syllable starts in `spelling`, ascending
  };
  static bool Matches(const Keys& keys, const QString& folded);

  std::vector<Keys> keys_;
};

}  // namespace quenvox
