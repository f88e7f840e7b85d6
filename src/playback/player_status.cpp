#include "playback/player_status.h"

#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

#include "core/app.h"
#include "core/text.h"
#include "core/trace.h"
#include "online/vendor_server.h"
#include "platform/http.h"
#include "platform/local_path.h"
#include "platform/timer.h"
#include "playback/media_engine.h"
#include "playback/playback_controller.h"
#include "shell/main_window.h"
#include "stations/station_list_window.h"

namespace quenvox {
namespace {

constexpr int kRealTimeMs = 500;
constexpr int kBufferingMs = 600;
constexpr int kNowPlayingMs = 500;
constexpr int kLiveSliderMaximum = 10;
constexpr int kInvalidSliderMaximum = 100;

const QString& NowPlayingPrefix() {
  static const QString prefix = QStringLiteral(" 正在播放  ");
  return prefix;
}

// Pages are GBK text like the rest of the server's files unless they declare another encoding
// (Qt reports UTF-8 also when nothing is declared, so UTF-8 that does not decode falls back).
QString DecodeHtml(const QByteArray& page) {
  const std::optional<QStringConverter::Encoding> declared =
      QStringConverter::encodingForHtml(page);
  if (!declared || *declared == QStringConverter::Latin1) return DecodeText(page);
  if (*declared == QStringConverter::Utf8) return DecodeUtf8OrGbk(page);
  return QStringDecoder(*declared).decode(page);
}

}  // namespace

QString OpenStateText(int state) {
  static const char16_t* const texts[] = {
      u"不确定的状态",
      u"新的播放列表已被加载",
      u"正在定位播放列表",
      u"正在连接服务器上的播放列表",
      u"正在加载播放列表",
      u"正在打开播放列表",
      u"播放列表处于打开状态",
      u"播放列表被改变",
      u"新的媒体文件已被加载",
      u"正在定位媒体文件",
      u"正在连接服务器上的媒体文件",
      u"正在加载媒体",
      u"正在打开媒体文件",
      u"媒体已被打开",
      u"开始获取编码器",
      u"结束编码器获取",
      u"开始许可证获取",
      u"结束许可证获取",
      u"开始个性化设置",
      u"结束个性化设置",
      u"正在等待媒体文件",
      u"正在打开一个未知类型的URL",
  };
  if (state < 0 || state >= static_cast<int>(std::size(texts))) return {};
  return QString::fromUtf16(texts[state]);
}

QString PlayStateText(int state) {
  static const char16_t* const texts[] = {
      u"未知状态",
      u"已停止",
      u"已暂停",
      u"正在播放",
      u"正在向前搜索流媒体",
      u"正在向后搜索流媒体",
      u"正在缓冲,请稍后... ",
      u"连接中,请稍后...",
      u"已停止",
      u"连接中,请稍后...",
      u"链接无效...",
      u"连接失败,尝试重新连接,请稍后...",
  };
  if (state < 0 || state >= static_cast<int>(std::size(texts))) return {};
  return QString::fromUtf16(texts[state]);
}

PlayerStatus::PlayerStatus(MainWindow& window, MediaEngine& engine, PlaybackController& playback)
    : w_(window), engine_(engine), playback_(playback) {}

void PlayerStatus::SetStatus(const QString& text) {
  SetStatusLine(u' ' + text);
}

void PlayerStatus::SetStatusLine(const QString& line) {
  w_.标签_状态->setText(line);
  Trace(u"status", line);
  // Shown at once, without running other events nested inside an engine event.
  w_.标签_状态->repaint();
}

void PlayerStatus::OnOpenStateChange(int state) {
  SetStatus(OpenStateText(state));
  if (state == kOpenPlaylistChanging) App().engine.network.reset();
}

void PlayerStatus::OnStatusChange() {
  const int state = engine_.playState();
  switch (state) {
    case kPlayStopped:
      SetTimerInterval(w_.实时时钟, 0);
      SetTimerInterval(w_.缓冲时钟, 0);
      engine_.controls().stop();
      w_.ShowPlaySymbol(true);
      break;
    case kPlayPaused:
      SetTimerInterval(w_.实时时钟, 0);
      break;
    case kPlayPlaying:
      playback_.RefreshMediaInfo();
      if (playback_.mediaDuration() == 0) {
        w_.进度滑块条->setMaximum(kLiveSliderMaximum);
        w_.进度滑块条->setValue(0);
        w_.进度滑块条->setEnabled(false);
      } else {
        w_.进度滑块条->setEnabled(true);
        w_.ShowPlaySymbol(false);
      }
      SetTimerInterval(w_.缓冲时钟, 0);
      SetTimerInterval(w_.实时时钟, kRealTimeMs);
      SetTimerInterval(w_.播放时钟, kNowPlayingMs);
      break;
    case kPlayBuffering:
      SetTimerInterval(w_.缓冲时钟, kBufferingMs);
      break;
    case kPlayMediaEnded:
      SetTimerInterval(w_.实时时钟, 0);
      SetTimerInterval(w_.缓冲时钟, 0);
      engine_.controls().stop();
      break;
    case kPlayTransitioning:
      w_.标签_时间->clear();
      w_.ShowPlaySymbol(true);
      break;
    case kPlayReady:
      w_.进度滑块条->setMaximum(kInvalidSliderMaximum);
      w_.进度滑块条->setValue(0);
      break;
    default:
      break;
  }
  SetStatus(PlayStateText(state));
}

void PlayerStatus::RealTimeTick() {
  w_.标签_时间->setText(engine_.controls().currentPositionString());
  if (playback_.mediaDuration() > 0) {
    w_.进度滑块条->setValue(static_cast<int>(TruncToInt(engine_.controls().currentPosition())));
  }
}

void PlayerStatus::BufferingTick() {
  App().engine.network = engine_.network();
  const int progress = App().engine.network->bufferingProgress();
  SetStatus(QStringLiteral("正在缓冲:%1%").arg(progress));
}

void PlayerStatus::NowPlayingTick() {
  SetTimerInterval(w_.播放时钟, 0);
  if (engine_.playState() != kPlayPlaying) return;
  QLabel* title = w_.stationListWindow()->记录标题标签;
  if (!UrlNamesLocalFile(engine_.URL())) {
    SetStatusLine(NowPlayingPrefix() + title->text());
    return;
  }
  const QString name = FileNameOf(playback_.lastLocalFile());
  SetStatusLine(NowPlayingPrefix() + name);
  title->setText(name);
  w_.ShowTrayIcon(w_.windowTitle() + QStringLiteral("\r\n正在播放:") + title->text());
}

void PlayerStatus::ShowInfoPage(const QString& path) {
  const QUrl url = VendorUrl(path);
  QTextBrowser* page = w_.超文本浏览框;
  page->setHtml(QString());
  page->show();
  page->raise();
  HttpGetAsync(url, page, [page](const std::optional<QByteArray>& body) {
    page->setHtml(body ? DecodeHtml(*body)
                       : QStringLiteral("<p style='margin:16px'>页面暂时无法打开。</p>"));
  });
}

void PlayerStatus::HideInfoPage() {
  w_.超文本浏览框->hide();
}

}  // namespace quenvox
