#pragma once

#include <QString>
#include <QStringView>

#include "core/file_write.h"

namespace quenvox {

// A key of config.ini. Section and key names match without regard to letter case.
struct ConfigKey {
  const char16_t* section;
  const char16_t* key;
};

// Every key of config.ini, named once. Each comment says what the empty (absent) value means.
namespace keys {
inline constexpr ConfigKey kSoftName{u"Main", u"SoftName"};  // product name; empty title
inline constexpr ConfigKey kVer{u"Main", u"Ver"};            // version text of the about window
inline constexpr ConfigKey kUpdate{u"main", u"update"};      // installed version number; 0
inline constexpr ConfigKey kTop{u"main", u"top"};            // main window top edge; 0
inline constexpr ConfigKey kLeft{u"main", u"left"};          // main window left edge; 0
inline constexpr ConfigKey kMoshi{u"main", u"moshi"};        // 0 simple mode, else full mode
inline constexpr ConfigKey kOntop{u"main", u"ontop"};        // 1 always on top; else not
inline constexpr ConfigKey kIco{u"main", u"ico"};        // 1 tray icon, 0 none, else left as it is
inline constexpr ConfigKey kHide{u"main", u"hide"};      // close: 0 hides, 1 exits, else closes
inline constexpr ConfigKey kVol{u"main", u"vol"};        // volume slider 0..100; 0
inline constexpr ConfigKey kCycle{u"main", u"Cycle"};    // 1 loop, 0 once, else play count kept
inline constexpr ConfigKey kMemory{u"main", u"memory"};  // trimming interval ms; 0 off
inline constexpr ConfigKey kMem{u"main", u"mem"};        // trimming interval last typed
inline constexpr ConfigKey kMagnetism{u"main", u"magnetism"};  // snap distance px; 0 means 10
inline constexpr ConfigKey kMagn{u"main", u"magn"};            // snap distance last typed
inline constexpr ConfigKey kPlayer{u"main", u"player"};        // 1 single click plays; else double
inline constexpr ConfigKey kList{u"main", u"list"};            // 1 station lists sorted; 0
inline constexpr ConfigKey kListWritten{u"main", u"List"};     // the same key, as Apply writes it
inline constexpr ConfigKey kDefaultSkin{u"main", u"DefaultSkin"};  // "/skin/<file>"; no skin
inline constexpr ConfigKey kSkin{u"main", u"Skin"};      // position in the skin list; none chosen
inline constexpr ConfigKey kFilter{u"main", u"filter"};  // open dialog's file-type filter
inline constexpr ConfigKey kOpenlist{u"main", u"Openlist"};  // folder last opened from
inline constexpr ConfigKey kServer{u"main", u"Server"};      // vendor web server's base address
inline constexpr ConfigKey kListFont{u"ListColor", u"ListFont"};  // category text colour; black
inline constexpr ConfigKey kListBg{u"ListColor", u"ListBg"};      // category background; black
inline constexpr ConfigKey kMenuFont{u"ListColor", u"MenuFont"};  // station text colour; black
inline constexpr ConfigKey kMenuBg{u"ListColor", u"MenuBg"};      // station background; black
// The play history: keys "1" (newest) to "5" (oldest).
inline constexpr char16_t kNotelist[] = u"Notelist";
inline constexpr int kHistorySize = 5;
}  // namespace keys

// Integer conversion of a stored text: the leading integer after trimming ("3000ms" gives 3000,
// "2.9" gives 2, "abc" and "" give 0); values beyond the int range saturate.
int ToInt(QStringView text);
// Number conversion: the leading real number ("255.9", "1e3"); anything else gives 0.
double ToNumber(QStringView text);

// Access to config.ini. Nothing is cached: every read reads the file and every write is in the
// file when it returns.
class ConfigStore {
 public:
  explicit ConfigStore(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }

  QString ReadText(QStringView section, QStringView key) const;
  int ReadInt(QStringView section, QStringView key) const { return ToInt(ReadText(section, key)); }
  double ReadNumber(QStringView section, QStringView key) const {
    return ToNumber(ReadText(section, key));
  }
  // A failed write (a full disk, a read-only file, a missing folder) leaves the file as it was
  // and is announced through WriteFailures.
  void WriteText(QStringView section, QStringView key, QStringView value) const;

  QString ReadText(ConfigKey k) const { return ReadText(k.section, k.key); }
  int ReadInt(ConfigKey k) const { return ReadInt(k.section, k.key); }
  double ReadNumber(ConfigKey k) const { return ReadNumber(k.section, k.key); }
  void WriteText(ConfigKey k, QStringView value) const { WriteText(k.section, k.key, value); }
  void WriteInt(ConfigKey k, qint64 value) const { WriteText(k, QString::number(value)); }

  // Records an address in the play history: every entry moves one down, the oldest drops out.
  void PushHistory(QStringView address) const;

 private:
  // A failed write is announced through WriteFailures.
  void Report(WriteError error) const;

  QString path_;
};

}  // namespace quenvox
