/*
 * Builds the about window in its constructor, which ends by filling the name and version from the
 * configuration. Open then shows it and can be called again to bring the same window forward.
 * Closing destroys the window, so a pointer kept by the caller is good only until then.
 */
#include "shell/about_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "core/app_paths.h"
#include "online/vendor_server.h"
#include "shell/link_label.h"
#include "widgets/controls.h"

namespace quenvox {
namespace {

// The notice: an empty line, then three paragraphs; the last one ends with the site's address.
constexpr char16_t kNotice[] =
    u"\n"
    u"    本软件受著作权法保护。未经Quenvox团队书面许可，任何单位和个人不得复制、修改、"
    u"传播或出售本软件的全部或部分内容，违者将依法追究法律责任。\n"
    u"\n"
    u"    本版本制作仓促，难免存在疏漏和不足之处，敬请广大用户谅解。如果您在使用中发现问题或"
    u"有好的建议，欢迎到Quenvox专区留言，我们会认真对待每一条意见。\n"
    u"\n"
    u"更多详情请关注  Quenvox网站 ";

}  // namespace

AboutWindow::AboutWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("AboutWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("关于..."));
  setGeometry(50, 50, 351, 270);

  MakeControl<QLabel>(this, u"软件名", {2, 6, 43, 16}, QStringLiteral("软件名："));
  nameLabel_ = MakeControl<QLabel>(this, u"软件名内容", {50, 6, 135, 16});
  MakeControl<QLabel>(this, u"版本号", {2, 24, 43, 16}, QStringLiteral("版本号："));
  versionLabel_ = MakeControl<QLabel>(this, u"版本号内容", {50, 24, 135, 16});
  MakeControl<QLabel>(this, u"关于标签", {142, 41, 60, 16}, QStringLiteral("关于本软件"));
  auto* notice = MakeControl<QPlainTextEdit>(this, u"编辑框1", {0, 58, 344, 136});
  notice->setReadOnly(true);
  notice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The notice text ends in a space so that the address can follow it on the same line.
  notice->setPlainText(QString::fromUtf16(kNotice) + VendorUrl(kSiteHomePath).toString());
  auto* author = MakeControl<LinkLabel>(this, u"超级链接框1", {0, 216, 56, 16},
                                        QStringLiteral("作者:Quenvox团队"));
  author->setAddress(QString::fromUtf16(kSiteHomePath));
  // The caption is wider than its designed 56 pixels: shown whole.
  author->resize(std::max(author->width(), author->sizeHint().width()), author->height());
  auto* ok = MakeControl<QPushButton>(this, u"按钮1", {289, 207, 56, 32}, QStringLiteral("确定"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
  LoadAboutWindow();
}

// Sets only the two value labels, so it can be repeated to pick up changed configuration values.
void AboutWindow::LoadAboutWindow() {
  const ConfigStore config = Config();
  nameLabel_->setText(config.ReadText(keys::kSoftName));
  versionLabel_->setText(config.ReadText(keys::kVer));
}

void AboutWindow::Open() {
  const QWidget* owner = parentWidget();
  // The flag is touched only when it has to change, because changing it makes Qt hide a visible
  // window.
  if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
      !windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  // Follows the flag change, which would otherwise leave the window hidden. Raising and activating
  // bring forward a window that is already open behind others.
  show();
  raise();
  activateWindow();
}

}  // namespace quenvox
