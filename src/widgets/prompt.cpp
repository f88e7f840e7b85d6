/*
 * Asks the user through modal Qt dialogs, or answers from a script when the shared pointer
 * `scripted` is set. Each prompt function tests that pointer first: if set, it records its
 * arguments and takes the next entry of the matching queue without opening a window. Otherwise it
 * blocks until the dialog closes and turns Qt's way of reporting a cancel into an empty string or
 * nullopt. The file prompts pass their filter through QtFileFilter before Qt sees it.
 */
#include "widgets/prompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include "core/trace.h"
#include "widgets/station_editor.h"

namespace quenvox {
namespace {

ScriptedPrompts* scripted = nullptr;

template <typename T>
T TakeFront(std::deque<T>& queue, T fallback) {
  // Each entry answers one prompt: it is moved out and removed, and the fallback serves once the
  // queue is empty.
  if (queue.empty()) return fallback;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

QMessageBox::Icon BoxIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information:
      return QMessageBox::Information;
    case PromptIcon::Question:
      return QMessageBox::Question;
    case PromptIcon::Warning:
      return QMessageBox::Warning;
    case PromptIcon::Error:
      return QMessageBox::Critical;
    case PromptIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

PromptAnswer ShowMessage(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) {
  // Traced ahead of the scripted branch, so scripted messages are logged as well.
  Trace(u"message", title + u'|' + text);
  if (scripted) {
    scripted->records.push_back({.kind = PromptRecord::Message,
                                 .text = text,
                                 .title = title,
                                 .icon = icon,
                                 .buttons = buttons});
    return TakeFront(scripted->answers,
                     buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok);
  }
  QMessageBox box(
      BoxIcon(icon), title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
      buttons == PromptButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
      QApplication::activeWindow());
  // Escape on a Yes/No box comes back as No, since Qt takes the only button with the No role as
  // the escape button.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    default:
      return PromptAnswer::Ok;
  }
}

QString AskOpenFile(const QString& filter, const QString& directory) {
  if (scripted) {
    scripted->records.push_back(
        {.kind = PromptRecord::OpenFile, .filter = filter, .directory = directory});
    return TakeFront(scripted->files, QString());
  }
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), directory,
                                      QtFileFilter(filter));
}

QString AskSaveFile(const QString& filter, const QString& path) {
  if (scripted) {
    scripted->records.push_back(
        {.kind = PromptRecord::SaveFile, .filter = filter, .directory = path});
    return TakeFront(scripted->files, QString());
  }
  QString chosenFilter;
  QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), path,
                                                QtFileFilter(filter), &chosenFilter);
  // Captures the first extension of the chosen filter: with "Lists (*.m3u *.pls)" the name "mix"
  // becomes "mix.m3u", while "mix.old" already has a suffix and stays. A filter of "*" alone does
  // not match, so nothing is added.
  static const QRegularExpression kFirstExtension(QStringLiteral("\\*(\\.[^ ;)]+)"));
  const QRegularExpressionMatch extension = kFirstExtension.match(chosenFilter);
  if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty() && extension.hasMatch()) {
    chosen += extension.captured(1);
  }
  return chosen;
}

std::optional<StationDraft> AskStation(const QString& title, const StationDraft& initial,
                                       const QStringList& categories) {
  if (scripted) {
    scripted->records.push_back({.kind = PromptRecord::Station,
                                 .title = title,
                                 .station = initial,
                                 .categories = categories});
    // Tested apart from TakeFront because its fallback would look like an accepted, blank station.
    // An empty queue means cancelled; a queued StationDraft counts as accepted even when its
    // fields are empty.
    if (scripted->stations.empty()) return std::nullopt;
    return TakeFront(scripted->stations, StationDraft());
  }
  // The editor waits in a loop of its own. A quit ends the loop with a rejection; should its owner
  // window be deleted meanwhile, the editor goes with it and is not touched again.
  const QPointer<StationEditor> editor =
      new StationEditor(title, initial, categories, QApplication::activeWindow());
  const bool accepted = editor->exec() == QDialog::Accepted;
  if (!editor) return std::nullopt;
  const std::optional<StationDraft> draft =
      accepted ? std::optional<StationDraft>(editor->draft()) : std::nullopt;
  // The draft was taken by value above, so it outlives the editor. Deleting here keeps closed
  // editors from gathering under the active window, their parent.
  delete editor.data();
  return draft;
}

std::optional<QColor> AskColor(const QColor& initial) {
  if (scripted) {
    scripted->records.push_back({.kind = PromptRecord::Color});
    if (scripted->colors.empty()) return std::nullopt;
    return TakeFront(scripted->colors, QColor());
  }
  const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
  // A cancelled colour dialog returns an invalid colour.
  return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

std::optional<QString> AskLine(const QString& title, const QString& label, const QString& initial) {
  if (scripted) {
    scripted->records.push_back(
        {.kind = PromptRecord::Line, .text = label, .title = title, .initial = initial});
    if (scripted->lines.empty()) return std::nullopt;
    return TakeFront(scripted->lines, QString());
  }
  // Tells an accepted empty line from a cancelled dialog, as getText returns an empty string for
  // both.
  bool entered = false;
  const QString line = QInputDialog::getText(QApplication::activeWindow(), title, label,
                                             QLineEdit::Normal, initial, &entered);
  return entered ? std::optional<QString>(line) : std::nullopt;
}

QString QtFileFilter(const QString& filter) {
  if (!filter.contains(u'|')) return filter;
  static const QRegularExpression kTrailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  const QStringList parts = filter.split(u'|');
  QStringList entries;
  // Walks name and pattern pairs; a last name without a partner is left out. "Lists (old)|*.m3u;
  // *.pls|Rest" splits into three parts, so only i = 0 runs: the patterns are trimmed and joined,
  // "(old)" is cut off, and the result is "Lists (*.m3u *.pls)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString p = pattern.trimmed();
      if (!p.isEmpty()) patterns << (p == u"*.*" ? QStringLiteral("*") : p);
    }
    if (patterns.isEmpty()) continue;
    const QString name = QString(parts[i]).remove(kTrailingPatterns).trimmed();
    const QString list = patterns.join(u' ');
    entries << (name.isEmpty() ? list : name + QStringLiteral(" (") + list + u')');
  }
  return entries.join(QStringLiteral(";;"));
}

// Instances form a stack linked through previous_. They must be destroyed in the reverse order of
// their creation, as nested scopes do, because the destructor restores previous_ without checking
// that this one is the newest.
ScriptedPrompts::ScriptedPrompts() : previous_(scripted) {
  scripted = this;
}

ScriptedPrompts::~ScriptedPrompts() {
  scripted = previous_;
}

}  // namespace quenvox
