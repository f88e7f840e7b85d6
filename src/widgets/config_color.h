#pragma once

#include <QColor>

namespace quenvox {

// A colour as config.ini stores it (an integer with red in the lowest byte), and back.
inline QColor ColorFromConfig(qint64 value) {
  const auto v = static_cast<quint32>(value);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

inline qint64 ColorToConfig(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace quenvox
