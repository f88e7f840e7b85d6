#pragma once

#include <QColor>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "stations/own_station_edit.h"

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

// The save-file dialog over the active window, starting at `path` (a folder or a file name there).
// A name chosen without an extension gets that of the filter chosen. Empty when cancelled.
QString AskSaveFile(const QString& filter, const QString& path);

// The station editor over the active window (widgets/station_editor.h): name, address, category
// (one of `categories` or a new one) and page, starting as `initial`. The station as entered, or
// nothing when cancelled.
std::optional<StationDraft> AskStation(const QString& title, const StationDraft& initial,
                                       const QStringList& categories);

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
  enum Kind { Message, OpenFile, SaveFile, Color, Line, Station } kind;
  QString text{}, title{};  // a line dialog's label is its text
  PromptIcon icon = PromptIcon::None;
  PromptButtons buttons = PromptButtons::Ok;
  QString filter{}, directory{};
  QString initial{};         // what a line dialog's line starts as
  StationDraft station{};    // what the station editor starts as
  QStringList categories{};  // the categories it offers
};

// While one exists, every prompt is recorded and answered from its queues instead of showing a
// dialog: messages by `answers` (Ok for Ok boxes, No for Yes/No boxes when empty), open-file
// and save-file dialogs by `files` (empty, i.e. cancelled, when empty), colour dialogs by
// `colors`, line dialogs by `lines` and station editors by `stations` (cancelled when empty). The
// newest one answers; the one it replaced answers again once it is gone.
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
  std::deque<StationDraft> stations;

 private:
  ScriptedPrompts* previous_;
};

}  // namespace quenvox
