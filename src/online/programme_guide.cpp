#include "online/programme_guide.h"

#include <zlib.h>

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <limits>

namespace quenvox {
namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
constexpr qint64 kLastProgrammeMs = 60 * 60 * 1000;

// The XML text of the input, chunk by chunk: the bytes as they are, or inflated from gzip
// (several members one after the other included).
class GuideText {
 public:
  explicit GuideText(QIODevice& input) : input_(input) {}
  ~GuideText() {
    if (inflating_) inflateEnd(&stream_);
  }
  GuideText(const GuideText&) = delete;
  GuideText& operator=(const GuideText&) = delete;

  // The next chunk; empty at the end of the input. `failed` tells a broken gzip stream apart.
  QByteArray Next() {
    if (!started_) {
      started_ = true;
      pending_ = input_.read(kChunkBytes);
      if (pending_.startsWith("\x1f\x8b")) {
        inflating_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
        failed_ = !inflating_;
      }
    }
    if (!inflating_) {
      if (!pending_.isEmpty()) return std::exchange(pending_, QByteArray());
      return failed_ ? QByteArray() : input_.read(kChunkBytes);
    }
    return Inflate();
  }
  bool failed() const { return failed_; }

 private:
  QByteArray Inflate() {
    QByteArray out(kChunkBytes, Qt::Uninitialized);
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    while (stream_.avail_out > 0) {
      if (stream_.avail_in == 0) {
        if (pending_.isEmpty()) pending_ = input_.read(kChunkBytes);
        if (pending_.isEmpty()) {
          failed_ = failed_ || !atMemberEnd_;
          break;
        }
        compressed_ = std::exchange(pending_, QByteArray());
        stream_.next_in = reinterpret_cast<Bytef*>(compressed_.data());
        stream_.avail_in = static_cast<uInt>(compressed_.size());
      }
      if (atMemberEnd_) {
        // Bytes after a member: another member follows.
        if (inflateReset(&stream_) != Z_OK) failed_ = true;
        atMemberEnd_ = false;
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        atMemberEnd_ = true;
      } else if (status != Z_OK) {  // Z_BUF_ERROR too: no progress with input and room
        failed_ = true;
      }
      if (failed_) break;
    }
    out.truncate(out.size() - static_cast<qsizetype>(stream_.avail_out));
    return out;
  }

  QIODevice& input_;
  QByteArray pending_;
  QByteArray compressed_;
  z_stream stream_{};
  bool started_ = false;
  bool inflating_ = false;
  bool atMemberEnd_ = false;
  bool failed_ = false;
};

// Appends `text` to `out` up to `max` characters.
void AppendBounded(QString& out, QStringView text, int max) {
  if (out.size() < max) out += text.left(max - out.size());
}

// The text trimmed in a buffer of its own size: the buffer the text grew in is not kept with it.
QString Kept(const QString& text) {
  return QStringView(text).trimmed().toString();
}

int Digits(QStringView text, qsizetype from, qsizetype count) {
  return text.mid(from, count).toInt();
}

// Reads the guide's tokens into channels; a state machine, because the text arrives in chunks
// and a token may wait for the next one.
class GuideParser {
 public:
  explicit GuideParser(const GuideLimits& limits) : limits_(limits) {}

  // Reads what the tokens so far allow; false once the read is over (an error or a bound).
  bool Feed(const QByteArray& chunk) {
    xml_.addData(chunk);
    while (!xml_.atEnd()) {
      switch (xml_.readNext()) {
        case QXmlStreamReader::DTD:
          return Stop(GuideReadOutcome::Doctype);
        case QXmlStreamReader::EntityReference:
          return Stop(GuideReadOutcome::NotXmltv);
        case QXmlStreamReader::StartElement:
          if (!StartElement()) return false;
          break;
        case QXmlStreamReader::EndElement:
          EndElement();
          break;
        case QXmlStreamReader::Characters:
          Characters();
          break;
        default:
          break;
      }
    }
    if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) return true;
    if (xml_.hasError()) return Stop(GuideReadOutcome::NotXmltv);
    return true;
  }

  bool Stop(GuideReadOutcome outcome) {
    if (guide_.outcome == GuideReadOutcome::Complete) guide_.outcome = outcome;
    return false;
  }

  // The end of the input: a document that did not end is no complete guide.
  ProgrammeGuide Finish() {
    if (guide_.outcome == GuideReadOutcome::Complete && (!seenRoot_ || depth_ > 0))
      guide_.outcome = GuideReadOutcome::NotXmltv;
    for (GuideChannel& channel : guide_.channels) TidyProgrammes(channel.programmes);
    return std::move(guide_);
  }

 private:
  enum class Field { None, DisplayName, Title };

  bool StartElement() {
    ++depth_;
    const QStringView name = xml_.name();
    if (depth_ == 1) {
      seenRoot_ = true;
      return name == u"tv" || Stop(GuideReadOutcome::NotXmltv);
    }
    if (depth_ == 2 && name == u"channel") {
      channel_ = ChannelIndex(xml_.attributes().value(QLatin1StringView("id")));
      if (channel_ < 0) return false;
    } else if (depth_ == 2 && name == u"programme") {
      return StartProgramme();
    } else if (depth_ == 3 && channel_ >= 0 && name == u"display-name") {
      field_ = Field::DisplayName;
      text_.clear();
    } else if (depth_ == 3 && inProgramme_ && name == u"title" && !titleSeen_) {
      field_ = Field::Title;
      text_.clear();
    }
    return true;
  }

  bool StartProgramme() {
    const QXmlStreamAttributes attributes = xml_.attributes();
    const std::optional<qint64> start =
        ParseXmltvTime(attributes.value(QLatin1StringView("start")));
    const std::optional<qint64> stop = ParseXmltvTime(attributes.value(QLatin1StringView("stop")));
    programme_ = {};
    inProgramme_ = start.has_value();
    titleSeen_ = false;
    if (!inProgramme_) return true;
    programme_.startMs = *start;
    // No stop yet: the next programme's start gives it (see TidyProgrammes).
    programme_.stopMs = stop.value_or(std::numeric_limits<qint64>::max());
    if (programme_.startMs >= limits_.keepUntilMs || programme_.stopMs <= limits_.keepFromMs) {
      inProgramme_ = false;
      return true;
    }
    if (programmeCount_ >= limits_.maxProgrammes) return Stop(GuideReadOutcome::TooLarge);
    programmeChannel_ = ChannelIndex(attributes.value(QLatin1StringView("channel")));
    return programmeChannel_ >= 0;
  }

  void EndElement() {
    if (depth_ == 3 && field_ != Field::None) {
      if (field_ == Field::DisplayName) {
        QStringList& names = guide_.channels[channel_].names;
        const QString name = Kept(text_);
        if (!name.isEmpty() && names.size() < GuideLimits::kMaxNamesPerChannel) names += name;
      } else {
        programme_.title = Kept(text_);
        titleSeen_ = true;
      }
      field_ = Field::None;
    } else if (depth_ == 2) {
      if (inProgramme_) {
        guide_.channels[programmeChannel_].programmes.push_back(std::move(programme_));
        ++programmeCount_;
      }
      inProgramme_ = false;
      channel_ = -1;
    }
    --depth_;
  }

  void Characters() {
    if (field_ == Field::None) return;
    AppendBounded(
        text_, xml_.text(),
        field_ == Field::Title ? GuideLimits::kMaxTitleLength : GuideLimits::kMaxNameLength);
  }

  // The channel of that id, added when new; -1 past the bound.
  int ChannelIndex(QStringView id) {
    const QString key = id.left(GuideLimits::kMaxNameLength).toString();
    if (const auto found = index_.constFind(key); found != index_.constEnd()) return *found;
    if (static_cast<int>(guide_.channels.size()) >= limits_.maxChannels) {
      Stop(GuideReadOutcome::TooLarge);
      return -1;
    }
    const int index = static_cast<int>(guide_.channels.size());
    guide_.channels.push_back({key, {}, {}});
    index_.insert(key, index);
    return index;
  }

  static void TidyProgrammes(std::vector<GuideProgramme>& programmes) {
    std::stable_sort(
        programmes.begin(), programmes.end(),
        [](const GuideProgramme& a, const GuideProgramme& b) { return a.startMs < b.startMs; });
    // Of those with the same start, the first stays.
    programmes.erase(std::unique(programmes.begin(), programmes.end(),
                                 [](const GuideProgramme& a, const GuideProgramme& b) {
                                   return a.startMs == b.startMs;
                                 }),
                     programmes.end());
    std::vector<GuideProgramme> kept;
    kept.reserve(programmes.size());
    for (size_t i = 0; i < programmes.size(); ++i) {
      GuideProgramme& p = programmes[i];
      if (i + 1 < programmes.size()) {
        p.stopMs = std::min(p.stopMs, programmes[i + 1].startMs);
      } else if (p.stopMs == std::numeric_limits<qint64>::max()) {
        p.stopMs = p.startMs + kLastProgrammeMs;
      }
      if (p.stopMs > p.startMs) kept.push_back(std::move(p));
    }
    kept.shrink_to_fit();
    programmes = std::move(kept);
  }

  const GuideLimits& limits_;
  QXmlStreamReader xml_;
  ProgrammeGuide guide_;
  QHash<QString, int> index_;
  int depth_ = 0;
  bool seenRoot_ = false;
  int channel_ = -1;
  bool inProgramme_ = false;
  bool titleSeen_ = false;
  int programmeChannel_ = -1;
  int programmeCount_ = 0;
  GuideProgramme programme_;
  Field field_ = Field::None;
  QString text_;
};

}  // namespace

std::optional<qint64> ParseXmltvTime(QStringView text) {
  text = text.trimmed();
  qsizetype digits = 0;
  while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
  if (digits != 8 && digits != 10 && digits != 12 && digits != 14) return std::nullopt;
  const QDate date(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2));
  const QTime time(digits >= 10 ? Digits(text, 8, 2) : 0, digits >= 12 ? Digits(text, 10, 2) : 0,
                   digits >= 14 ? Digits(text, 12, 2) : 0);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  QStringView zone = text.mid(digits).trimmed();
  int offsetSeconds = 0;
  if (!zone.isEmpty() && zone != u"Z") {
    const QChar sign = zone[0];
    const QString hhmm = zone.mid(1).toString().remove(u':');
    const bool fourDigits = hhmm.size() == 4 && std::all_of(hhmm.begin(), hhmm.end(), [](QChar c) {
                              return c >= u'0' && c <= u'9';
                            });
    if ((sign != u'+' && sign != u'-') || !fourDigits) return std::nullopt;
    const int hours = hhmm.left(2).toInt();
    const int minutes = hhmm.mid(2).toInt();
    if (hours > 14 || minutes > 59) return std::nullopt;
    offsetSeconds = (sign == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  }
  const QDateTime utc(date, time, Qt::UTC);
  return utc.toMSecsSinceEpoch() - qint64{offsetSeconds} * 1000;
}

bool SameChannelName(QStringView a, QStringView b) {
  auto key = [](QStringView name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
      if (!c.isSpace() && c != u'-' && c != u'_') out += c.toCaseFolded();
    }
    return out;
  };
  const QString left = key(a);
  return !left.isEmpty() && left == key(b);
}

const GuideChannel* ProgrammeGuide::FindChannel(const QString& tvgId, const QString& name) const {
  if (!tvgId.isEmpty()) {
    for (const GuideChannel& channel : channels) {
      if (channel.id == tvgId) return &channel;
    }
  }
  for (const GuideChannel& channel : channels) {
    for (const QString& candidate : channel.names) {
      if (SameChannelName(candidate, name)) return &channel;
    }
  }
  return nullptr;
}

ProgrammeGuide ReadProgrammeGuide(QIODevice& input, const GuideLimits& limits) {
  GuideText text(input);
  GuideParser parser(limits);
  qint64 total = 0;
  for (QByteArray chunk = text.Next(); !chunk.isEmpty(); chunk = text.Next()) {
    total += chunk.size();
    if (total > limits.maxXmlBytes) {
      parser.Stop(GuideReadOutcome::TooLarge);
      break;
    }
    if (!parser.Feed(chunk)) break;
  }
  if (text.failed()) parser.Stop(GuideReadOutcome::BadCompression);
  return parser.Finish();
}

ProgrammeGuide ReadProgrammeGuide(const QByteArray& data, const GuideLimits& limits) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  return ReadProgrammeGuide(buffer, limits);
}

}  // namespace quenvox
