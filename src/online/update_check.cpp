#include "online/update_check.h"

#include <QByteArray>
#include <QRegularExpression>
#include <limits>
#include <optional>

#include "core/app_paths.h"
#include "core/text.h"
#include "online/vendor_server.h"
#include "platform/http.h"

namespace quenvox {
namespace {

// The version in the server's answer (nothing: no answer) against the installed one.
UpdateCheckResult CompareVersions(const std::optional<QByteArray>& answer, QStringView installed) {
  if (!answer || !IsUsableDownload(*answer)) return UpdateCheckResult::Failed;
  const std::optional<float> latest = AnsweredVersion(DecodeText(*answer));
  if (!latest) return UpdateCheckResult::Failed;
  return *latest > VersionNumber(installed) ? UpdateCheckResult::NewVersion
                                            : UpdateCheckResult::UpToDate;
}

}  // namespace

float VersionNumber(QStringView text) {
  const double value = ToNumber(text);
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::optional<float> AnsweredVersion(QStringView answer) {
  static const QRegularExpression kVersion(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
  const QStringView version = answer.trimmed();
  // The length test first: the expression need not run over megabytes.
  if (version.size() > 4 * 10 || !kVersion.match(version.toString()).hasMatch())
    return std::nullopt;
  return VersionNumber(version);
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
        Q_EMIT checked(CompareVersions(body, Config().ReadText(keys::kUpdate)));
        checking_ = false;
      },
      options);
}

}  // namespace quenvox
