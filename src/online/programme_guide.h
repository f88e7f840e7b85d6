#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <limits>
#include <optional>
#include <vector>

class QByteArray;
class QIODevice;

namespace quenvox {

// One programme of a channel; times in milliseconds since the epoch (UTC).
struct GuideProgramme {
  qint64 startMs = 0;
  qint64 stopMs = 0;
  QString title;
};

// A channel of the guide: its id, its display names in file order, and its programmes sorted by
// start, without overlaps and without empty ones.
struct GuideChannel {
  QString id;
  QStringList names;
  std::vector<GuideProgramme> programmes;
};

// What the reader keeps and how far it reads. Everything past a bound is left out, so memory
// stays bounded whatever the guide holds: about 320 bytes a programme at most (the title is cut
// to kMaxTitleLength characters), so at most about 50 MB for the programmes of a full guide
// (measured: 47 MB kept, 50 MB peak; a 50 MB guide of four days keeps 10 MB).
struct GuideLimits {
  static constexpr int kMaxTitleLength = 120;
  static constexpr int kMaxNameLength = 100;
  static constexpr int kMaxNamesPerChannel = 8;
  // The XML text read, after decompression: a larger guide, or a gzip bomb, stops here.
  qint64 maxXmlBytes = 160LL * 1024 * 1024;
  int maxChannels = 20000;
  int maxProgrammes = 150000;
  // Only programmes that overlap [keepFromMs, keepUntilMs) are kept.
  qint64 keepFromMs = std::numeric_limits<qint64>::min();
  qint64 keepUntilMs = std::numeric_limits<qint64>::max();
};

enum class GuideReadOutcome {
  Complete,
  // The reads below keep what came before the fault.
  NotXmltv,  // not XML, not a <tv> document, or malformed (undeclared entities included)
  Doctype,   // a DOCTYPE: refused before anything it declares is used
  TooLarge,  // past GuideLimits::maxXmlBytes, maxChannels or maxProgrammes
  BadCompression,
};

struct ProgrammeGuide {
  std::vector<GuideChannel> channels;
  GuideReadOutcome outcome = GuideReadOutcome::Complete;

  // The channel with that id, else the first whose display name matches `name` (see
  // SameChannelName); nullptr when none does.
  const GuideChannel* FindChannel(const QString& tvgId, const QString& name) const;
};

// Reads an XMLTV guide, plain or gzip (told by its first bytes), as a stream: neither the whole
// file nor its XML text is held at once. Entities other than XML's own five and character
// references are never expanded, a DOCTYPE ends the read, and nothing the guide names is
// fetched. Times without an offset are UTC, as XMLTV defines them. Programmes out of order are
// sorted; one that overlaps the next ends where the next starts, one without a stop too (the
// channel's last then lasts an hour); of two with the same start the first in the file stays.
ProgrammeGuide ReadProgrammeGuide(QIODevice& input, const GuideLimits& limits = {});
ProgrammeGuide ReadProgrammeGuide(const QByteArray& data, const GuideLimits& limits = {});

// An XMLTV time, "YYYYMMDDhhmmss +zzzz" (seconds, minutes or the offset may be missing; the
// offset may be written ±hh:mm or "Z"), as milliseconds since the epoch; nothing when it is not
// one.
std::optional<qint64> ParseXmltvTime(QStringView text);

// Whether two channel names name the same channel: equal but for letter case, blanks, '-' and
// '_' ("CCTV-1" and "cctv 1"; not "CCTV-11").
bool SameChannelName(QStringView a, QStringView b);

}  // namespace quenvox
