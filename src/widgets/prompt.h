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

// A filter in Qt's form. The pipe form's pairs of name and ';'-separated patterns become
// "name (patterns)": a "(...)" ending the name is replaced, "*.*" becomes "*" and a name
// without patterns is dropped. A filter without '|' is returned as it is.
QString QtFileFilter(const QString& filter);

struct PromptRecord {
  enum Kind { Message, OpenFile, Color } kind;
  QString text, title;
  PromptIcon icon;
  PromptButtons buttons;
  QString filter, directory;
};

// While one exists, every prompt is recorded and answered from its queues instead of showing a
// dialog: messages by `answers` (Ok for Ok boxes, No for Yes/No boxes when empty), open-file
// dialogs by `files` (empty, i.e. cancelled, when empty), colour dialogs by `colors` (cancelled
// when empty). The newest one answers; the one it
// replaced answers again once it is gone.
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

 private:
  ScriptedPrompts* previous_;
};

}  // namespace quenvox
