#pragma once

#include <QObject>
#include <QStringView>
#include <optional>

namespace quenvox {

// The upgrade page of the vendor web server, opened when the user wants the new version.
inline constexpr char16_t kUpdatePagePath[] = u"/ombrel/update.htm";

// A version number as the update check compares them: the text's number conversion (ToNumber)
// held at single precision; a number beyond its range is infinite.
float VersionNumber(QStringView text);
// The version the server's answer names: digits and dots, one to four parts of at most nine digits
// each, blanks and line ends around it allowed; as VersionNumber compares it. Anything else (a
// page, binary bytes, "NaN", "1e999", megabytes of digits) names no version.
std::optional<float> AnsweredVersion(QStringView answer);

// What an update check found.
enum class UpdateCheckResult {
  Failed,      // no answer from the server, or one that names no version
  UpToDate,    // the server's version is not above main/update
  NewVersion,  // the server has a newer version
};

// The help menu's update check: fetches the latest version number (/ombrel/up.ini) without
// waiting, compares it with main/update and reports the result. GUI thread only.
class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Starts a check. A call while one runs (downloading, or while its result is being handled)
  // does nothing.
  void CheckForUpdate();
  bool checking() const { return checking_; }

 Q_SIGNALS:
  void checked(UpdateCheckResult result);

 private:
  bool checking_ = false;
};

}  // namespace quenvox
