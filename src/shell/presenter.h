#pragma once

#include <QObject>

namespace quenvox {

class ListUpdater;
class PlaybackController;
struct UpdateReport;
struct ImportOutcome;
enum class UpdateCheckResult;
enum class WriteError;
enum class RecordingEnd;

// The one place that shows what the controllers report and asks the user's questions, with the
// program's texts, titles and icons: message boxes and the open-file dialog (widgets/prompt).
// A question is asked before the operation it guards is called.
class MessagePresenter : public QObject {
  Q_OBJECT

 public:
  MessagePresenter(ListUpdater& lists, PlaybackController& playback, QObject* parent = nullptr);

  // Asks whether to reset the station lists, and resets them only on Yes. Asks nothing while an
  // update runs.
  void ConfirmListReset();
  // Asks for a file with the stored filter and folder (main/filter, main/Openlist) and opens the
  // choice (a playlist goes to playlistChosen); a cancelled dialog opens nothing.
  void ChooseMediaFile();
  // Asks for an address on one line, offering the clipboard's text when it is a network address,
  // and hands on what was entered (addressEntered); a cancelled dialog hands on nothing.
  void AskMediaAddress();
  // Asks for the sleep timer's minutes (1 to 720) and hands on a valid answer
  // (sleepMinutesEntered); anything else is refused with a note.
  void AskSleepMinutes();

  // What a list update or reset did.
  void ShowUpdateReport(const UpdateReport& report);
  // A new version asks whether to upgrade now; Yes opens the upgrade page in the web browser.
  void ShowUpdateCheck(UpdateCheckResult result);
  // A local file to open does not exist.
  void ShowMissingFile();
  // A skin file that is missing or too large.
  static void ShowSkinMissing();
  // The settings could not be stored: said once a run, in words.
  void ShowWriteFailure(WriteError error);
  // The own stations or favourites could not be stored: said once a run.
  void ShowStationsNotSaved(WriteError error);
  // What a playlist's import did: how many stations, how many entries skipped and why, or why
  // nothing was imported. Every time: a failed write is told here, in place of
  // ShowStationsNotSaved.
  void ShowImportOutcome(const ImportOutcome& outcome);
  // Why a recording stopped or could not start; nothing when it ended as asked.
  void ShowRecordingEnd(RecordingEnd end, const QString& folder);

 Q_SIGNALS:
  void addressEntered(const QString& line);
  void sleepMinutesEntered(int minutes);
  void playlistChosen(const QString& path);

 private:
  ListUpdater& lists_;
  PlaybackController& playback_;
  bool toldWriteFailure_ = false;
  bool toldStationsNotSaved_ = false;
};

}  // namespace quenvox
