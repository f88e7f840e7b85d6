#pragma once

#include <QString>
#include <QStringView>

namespace quenvox {

// Local paths as the platform writes them: "/music/a.mp3" here, "D:\Music\a.mp3" on Windows.

// Whether the engine's address, as the now-playing line sees it, is a local file: it starts with
// "/" here, with a drive letter C to Z (upper case) on Windows.
bool UrlNamesLocalFile(QStringView url);
// The folder part of a path, before its last separator ("/music/live/a.mp3" gives
// "/music/live"); the whole text when it has no separator.
QString FolderOf(QStringView path);
// The file name after the last separator; the whole text when it has no separator.
QString FileNameOf(QStringView path);

}  // namespace quenvox
