#pragma once

#include <QString>

namespace quenvox::test {

// Station lists for the tests, as text with LF line ends. 乕 and 乚 end in the bytes "[" and "]"
// in GBK; the last radio category is empty.
inline const QString kRadioList = QStringLiteral(
    "[新闻]\n中国之声=http://r/1\n经济之声=http://r/2\n乕乚台=http://r/3\n"
    "[音乐]\n音乐之声=http://r/4\nAlpha=http://r/5\n[空]\n");
inline const QString kTvList =
    QStringLiteral("[新闻]\nCCTV=http://t/1\nDW=http://t/2\n[体育]\nS=http://t/3\n");

}  // namespace quenvox::test
