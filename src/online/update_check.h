#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringView>
#include <optional>

namespace quenvox {

// The upgrade page of the vendor web server, opened when the user wants the new version.
inline constexpr char16_t kUpdatePagePath[] = u"/ombrel/update.htm";

// A version number as the update check compares them: the text's number conversion (ToNumber)
// held at single precision; a number beyond its range is infinite.
float VersionNumber(QStringView text);

// The help menu's update check: fetches the latest version number (/ombrel/up.ini) without
// waiting, compares it with main/update and tells the user in a message box; on Yes the upgrade
// page opens in the web browser. GUI thread only.
class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Starts a check. A call while one runs (downloading or showing its message) does nothing.
  void CheckForUpdate();
  bool checking() const { return checking_; }

 private:
  void ReportUpdate(const std::optional<QByteArray>& body);

  bool checking_ = false;
};

}  // namespace quenvox
