#include "online/update_check.h"

#include <limits>

#include "core/app_paths.h"
#include "core/text.h"
#include "online/vendor_server.h"
#include "platform/http.h"
#include "platform/prompt.h"

namespace quenvox {

float VersionNumber(QStringView text) {
  const double value = ToNumber(text);
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

void UpdateChecker::CheckForUpdate() {
  if (checking_) return;
  checking_ = true;
  HttpOptions options;
  // A "not found" page holds no version number: it is a failed check, not an up-to-date one.
  options.acceptErrorPages = false;
  HttpGetAsync(
      VendorUrl(u"/ombrel/up.ini"), this,
      [this](const std::optional<QByteArray>& body) {
        ReportUpdate(body);
        checking_ = false;
      },
      options);
}

void UpdateChecker::ReportUpdate(const std::optional<QByteArray>& body) {
  if (!body || !IsUsableDownload(*body)) {
    ShowMessage(QStringLiteral("更新错误！连接服务器失败\r\n请检查您的网络连接状态！"),
                QStringLiteral("失败"), PromptIcon::Error, PromptButtons::Ok);
    return;
  }
  const float latest = VersionNumber(DecodeText(*body));
  const float installed = VersionNumber(Config().ReadText(keys::kUpdate));
  if (latest > installed) {
    const PromptAnswer answer =
        ShowMessage(QStringLiteral("有新版本,是否立即升级？"), QStringLiteral("提示"),
                    PromptIcon::Question, PromptButtons::YesNo);
    if (answer == PromptAnswer::Yes) OpenInBrowser(kUpdatePagePath);
    return;
  }
  ShowMessage(QStringLiteral("您当前为最新版本，无需升级！"), QStringLiteral("提示"),
              PromptIcon::Information, PromptButtons::Ok);
}

}  // namespace quenvox
