#include "playback/station_logo.h"

#include <utility>

#include "engine/media_engine.h"
#include "online/logo_cache.h"
#include "stations/channel_extras.h"
#include "stations/station_selection.h"

namespace quenvox {

StationLogo::StationLogo(LogoCache& logos, QString channelExtrasPath, QObject* parent)
    : QObject(parent), logos_(logos), channelExtrasPath_(std::move(channelExtrasPath)) {
  connect(&logos_, &LogoCache::logoReady, this, &StationLogo::OnLogoReady);
}

void StationLogo::NoteDirectoryStation(const QString& name, const QString& pictureAddress) {
  directoryName_ = name;
  directoryPicture_ = pictureAddress;
}

void StationLogo::ShowStarting(ListPage page, const QString& name) {
  untilPlaying_ = false;
  if (name == directoryName_) {
    current_ = directoryPicture_;
  } else if (page == ListPage::Tv) {
    current_ = ChannelExtrasFile(channelExtrasPath_).Channel(name).logo;
    untilPlaying_ = true;
  } else {
    current_.clear();
  }
  ShowLogo(current_);
}

// The engine reports its states after the fact: a stop may be the previous item's, so a station's
// logo shows again when it plays, and a channel that connects keeps its logo.
void StationLogo::OnPlayState(int state) {
  switch (state) {
    case kPlayPlaying:
      if (std::exchange(untilPlaying_, false)) current_.clear();
      ShowLogo(current_);
      break;
    case kPlayStopped:
    case kPlayMediaEnded:
      if (!untilPlaying_) ShowLogo({});
      break;
    case kPlayReady:
    case kPlayNoAudioOutput:
    case kPlayUnavailable:
      untilPlaying_ = false;
      current_.clear();
      ShowLogo({});
      break;
    default:
      break;
  }
}

void StationLogo::ShowLogo(const QString& address) {
  if (address == shown_) return;
  shown_ = address;
  // A logo not read yet follows through OnLogoReady.
  Q_EMIT logoChanged(address.isEmpty() ? QImage() : logos_.Logo(address));
}

void StationLogo::OnLogoReady(const QString& address, const QImage& logo) {
  if (address == shown_) Q_EMIT logoChanged(logo);
}

ChannelListLogos::ChannelListLogos(LogoCache& logos, const StationSelection& selection,
                                   QString channelExtrasPath, QObject* parent)
    : QObject(parent),
      logos_(logos),
      selection_(selection),
      channelExtrasPath_(std::move(channelExtrasPath)) {
  connect(&logos_, &LogoCache::logoReady, this, &ChannelListLogos::OnLogoReady);
  // Logos that arrive together are shown together.
  arrived_.setSingleShot(true);
  arrived_.setInterval(0);
  connect(&arrived_, &QTimer::timeout, this, [this] { Q_EMIT logosChanged(pictures_); });
  connect(&selection_, &StationSelection::stationsChanged, this, [this](ListPage page) {
    if (page == ListPage::Tv) ShowChannels();
  });
}

void ChannelListLogos::ShowChannels() {
  const QStringList names = selection_.stations(ListPage::Tv).mid(0, kListLogosShown);
  const QHash<QString, QString> logos = ChannelExtrasFile(channelExtrasPath_).Logos(names);
  namesByAddress_.clear();
  pictures_.clear();
  for (auto it = logos.begin(); it != logos.end(); ++it) {
    namesByAddress_.insert(it.value(), it.key());
    // One not read yet follows through OnLogoReady.
    if (const QImage picture = logos_.Logo(it.value()); !picture.isNull()) {
      pictures_.insert(it.key(), picture);
    }
  }
  arrived_.stop();
  Q_EMIT logosChanged(pictures_);
}

void ChannelListLogos::OnLogoReady(const QString& address, const QImage& logo) {
  const QList<QString> names = namesByAddress_.values(address);
  if (names.isEmpty()) return;
  for (const QString& name : names) pictures_.insert(name, logo);
  arrived_.start();
}

}  // namespace quenvox
