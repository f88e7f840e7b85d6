// The programme guide reader on arbitrary bytes (plain XML or gzip): every channel it keeps has
// its programmes sorted, apart and not empty, titles and names within their bounds, and no read
// keeps more than the limits allow.
#include <QByteArray>
#include <cstdlib>

#include "online/programme_guide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  GuideLimits limits;
  limits.maxXmlBytes = 1 << 20;
  limits.maxChannels = 50;
  limits.maxProgrammes = 200;
  const ProgrammeGuide guide = ReadProgrammeGuide(bytes, limits);
  if (guide.channels.size() > static_cast<size_t>(limits.maxChannels)) std::abort();
  size_t programmes = 0;
  for (const GuideChannel& channel : guide.channels) {
    if (channel.names.size() > GuideLimits::kMaxNamesPerChannel) std::abort();
    for (const QString& name : channel.names) {
      if (name.isEmpty() || name.size() > GuideLimits::kMaxNameLength) std::abort();
    }
    for (size_t i = 0; i < channel.programmes.size(); ++i) {
      const GuideProgramme& p = channel.programmes[i];
      if (p.stopMs <= p.startMs || p.title.size() > GuideLimits::kMaxTitleLength) std::abort();
      if (i > 0 && channel.programmes[i - 1].stopMs > p.startMs) std::abort();
    }
    programmes += channel.programmes.size();
  }
  if (programmes > static_cast<size_t>(limits.maxProgrammes)) std::abort();
  return 0;
}
