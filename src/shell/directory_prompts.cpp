#include "shell/directory_prompts.h"

#include "widgets/prompt.h"

namespace quenvox {

QString KeepOutcomeText(StationEditOutcome outcome, const QString& name, const QString& category) {
  switch (outcome) {
    case StationEditOutcome::Stored:
      return QStringLiteral("已把“%1”添加到“%2”。").arg(name, category);
    case StationEditOutcome::BadAddress:
      return QStringLiteral("“%1”的地址不能播放，没有添加。").arg(name);
    case StationEditOutcome::NotSaved:
      return QStringLiteral("无法保存我的电台，“%1”没有添加。").arg(name);
    case StationEditOutcome::MissingName:
    case StationEditOutcome::MissingCategory:
      break;
  }
  return QStringLiteral("“%1”没有添加。").arg(name);
}

QString CheckReportText(const StationCheckReport& report, bool byUser) {
  if (!report.problem.isEmpty()) {
    return byUser ? QStringLiteral("无法检查我的电台。") + report.problem : QString();
  }
  if (report.checked == 0) {
    return byUser ? QStringLiteral("还没有从电台目录添加的电台。") : QString();
  }
  if (report.moved.isEmpty() && report.broken.isEmpty() && report.unknown.isEmpty()) {
    return byUser ? QStringLiteral("已检查 %1 个电台，都能正常收听。").arg(report.checked)
                  : QString();
  }
  QString text = QStringLiteral("已检查 %1 个电台。").arg(report.checked);
  if (!report.moved.isEmpty()) {
    text += QStringLiteral("\n\n这些电台换了地址，已改用新地址：\n") + report.moved.join(u'\n');
  }
  if (!report.broken.isEmpty()) {
    text += QStringLiteral("\n\n电台目录检查时无法收听：") + report.broken.join(u"、");
  }
  if (!report.unknown.isEmpty()) {
    text += QStringLiteral("\n\n电台目录已不再收录：") + report.unknown.join(u"、");
  }
  if (!report.broken.isEmpty() || !report.unknown.isEmpty()) {
    text += QStringLiteral("\n\n这些电台已在列表中标出，没有删除。");
  }
  return text;
}

void ShowCheckReport(const StationCheckReport& report, bool byUser) {
  const QString text = CheckReportText(report, byUser);
  if (text.isEmpty()) return;
  ShowMessage(text, QStringLiteral("检查我的电台"),
              report.problem.isEmpty() ? PromptIcon::Information : PromptIcon::Warning,
              PromptButtons::Ok);
}

}  // namespace quenvox
