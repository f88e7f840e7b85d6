#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace quenvox {
namespace {

QString EntryPath(const QString& name) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/%1.desktop").arg(name);
}

// A string value of a desktop entry: backslashes and line breaks escaped.
QString EscapeValue(QString value) {
  return value.replace(u'\\', QStringLiteral("\\\\"))
      .replace(u'\n', QStringLiteral("\\n"))
      .replace(u'\r', QStringLiteral("\\r"))
      .replace(u'\t', QStringLiteral("\\t"));
}

// One quoted argument of an Exec line, before the value escaping: '"', '`', '$' and '\' are
// escaped inside the quotes, and '%' is doubled so that it is not taken for a field code.
QString QuoteExecArgument(const QString& argument) {
  static constexpr char16_t kEscaped[] = u"\\\"`$";
  QString quoted;
  for (QChar c : argument) {
    if (QStringView(kEscaped).contains(c)) quoted += u'\\';
    quoted += c;
  }
  return u'"' + quoted.replace(u'%', QStringLiteral("%%")) + u'"';
}

}  // namespace

bool AutostartEnabled(const QString& name) {
  QFile file(EntryPath(name));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  // Desktop environments switch an entry off with one of these keys instead of deleting it.
  bool inMainGroup = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(u'[')) {
      inMainGroup = line == u"[Desktop Entry]";
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!inMainGroup || equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if ((key == u"Hidden" && value == u"true") ||
        (key == u"X-GNOME-Autostart-enabled" && value == u"false")) {
      return false;
    }
  }
  return true;
}

void SetAutostart(const QString& name, const QString& command, bool on) {
  const QString path = EntryPath(name);
  if (!on) {
    QFile::remove(path);
    return;
  }
  QDir().mkpath(path.section(u'/', 0, -2));
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                            "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                            .arg(EscapeValue(name), EscapeValue(QuoteExecArgument(command)));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(entry.toUtf8());
  file.commit();
}

}  // namespace quenvox
