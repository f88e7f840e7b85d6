#pragma once

#include <QColor>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace quenvox {

enum class PromptIcon { None, Information, Question, Warning, Error };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

// A modal message box over the active window. An empty title gives the application's name.
PromptAnswer ShowMessage(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons);

// The open-file dialog over the active window. `filter` is in Qt's form ("Media (*.mp3 *.aac);;All
// (*)") or in the pipe form ("Media|*.mp3;*.aac|All|*.*"). Returns the chosen path, or empty when
// cancelled.
QString AskOpenFile(const QString& filter, const QString& directory);

// The colour dialog over the active window, starting at `initial`. Nothing when cancelled.
std::optional<QColor> AskColor(const QColor& initial);

// A one-line input dialog over the active window with `label` above the line, which starts as
// `initial`. The line as entered, or nothing when cancelled.
std::optional<QString> AskLine(const QString& title, const QString& label, const QString& initial);

// A filter in Qt's form. The pipe form's pairs of name and ';'-separated patterns become
// "name (patterns)": a "(...)" ending the name is replaced, "*.*" becomes "*" and a name
// without patterns is dropped. A filter without '|' is returned as it is.
QString QtFileFilter(const QString& filter);

struct PromptRecord {
  enum Kind { Message, OpenFile, Color, Line } kind;
  QString text{}, title{};  // a line dialog's label is its text
  PromptIcon icon = PromptIcon::None;
  PromptButtons buttons = PromptButtons::Ok;
  QString filter{}, directory{};
  QString initial{};  // what a line dialog's line starts as
};

// While one exists, every prompt is recorded and answered from its queues instead of showing a
// dialog: messages by `answers` (Ok for Ok boxes, No for Yes/No boxes when empty), open-file
// dialogs by `files` (empty, i.e. cancelled, when empty), colour dialogs by `colors` and line
// dialogs by `lines` (cancelled when empty). The newest one answers; the one it replaced answers
// again once it is gone.
class ScriptedPrompts {
 public:
  ScriptedPrompts();
  ~ScriptedPrompts();
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  std::vector<PromptRecord> records;
  std::deque<PromptAnswer> answers;
  std::deque<QString> files;
  std::deque<QColor> colors;
  std::deque<QString> lines;

 private:
  ScriptedPrompts* previous_;
};

}  // namespace quenvox
