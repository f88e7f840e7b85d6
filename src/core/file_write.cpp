/*
 * Replaces files so that a failed write does not cost the old contents. A single file goes through
 * QSaveFile; a group is first prepared in side files named ".new" and ".old", then switched over
 * by renames that can be undone. Qt and std::filesystem errors are both reduced to WriteError,
 * which callers return or pass to WriteFailures for announcing.
 */
#include "core/file_write.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace quenvox {
namespace {

WriteError ErrorOf(const QSaveFile& file) {
  switch (file.error()) {
    case QFileDevice::NoError:
      return WriteError::None;
    case QFileDevice::ResourceError:
      return WriteError::DiskFull;
    case QFileDevice::PermissionsError:
    case QFileDevice::OpenError:
      return WriteError::NotPermitted;
    default:
      return WriteError::Failed;
  }
}

WriteError ErrorOf(const std::error_code& error) {
  if (error == std::errc::no_space_on_device) return WriteError::DiskFull;
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
      error == std::errc::read_only_file_system) {
    return WriteError::NotPermitted;
  }
  return WriteError::Failed;
}

// A renaming save would replace a read-only file (also for root): such a file is not replaced.
bool IsReadOnly(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

// UTF-16 lets std::filesystem do the conversion to the platform's own path encoding.
std::filesystem::path NativePath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

QString NewFileOf(const QString& path) {
  return path + QStringLiteral(".new");
}

QString KeptFileOf(const QString& path) {
  return path + QStringLiteral(".old");
}

}  // namespace

WriteError WriteFileAtomically(const QString& path, const QByteArray& contents) {
  if (IsReadOnly(path)) return WriteError::NotPermitted;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ErrorOf(file);
  if (file.write(contents) != contents.size()) {
    // Read before cancelWriting, which sets an error code of its own.
    const WriteError error = ErrorOf(file);
    file.cancelWriting();
    // A short write may come without an error code; returning None would tell the caller that the
    // file was saved.
    return error == WriteError::None ? WriteError::Failed : error;
  }
  if (!file.commit()) {
    const WriteError error = ErrorOf(file);
    return error == WriteError::None ? WriteError::Failed : error;
  }
  return WriteError::None;
}

GroupWriteResult WriteFilesTogether(const std::vector<FileContents>& files) {
  namespace fs = std::filesystem;
  const auto removeSideFiles = [&files] {
    for (const FileContents& file : files) {
      QFile::remove(NewFileOf(file.path));
      QFile::remove(KeptFileOf(file.path));
    }
  };
  const auto fail = [&removeSideFiles](size_t index, WriteError error) {
    removeSideFiles();
    return GroupWriteResult{static_cast<qsizetype>(index), error};
  };
  std::vector<bool> kept(files.size(), false);  // the old file was copied beside it
  // This pass leaves the target files alone, so a failure here only needs the side files removed.
  for (size_t i = 0; i < files.size(); ++i) {
    const QString& path = files[i].path;
    // WriteFileAtomically below checks only the ".new" path, so the target's own permission is
    // tested here.
    if (IsReadOnly(path)) return fail(i, WriteError::NotPermitted);
    const WriteError error = WriteFileAtomically(NewFileOf(path), files[i].contents);
    if (error != WriteError::None) return fail(i, error);
    // A target that does not exist yet has no copy; kept[i] stays false and tells the rollback to
    // delete the file instead.
    if (QFileInfo(path).isFile()) {
      std::error_code copyError;
      fs::copy_file(NativePath(path), NativePath(KeptFileOf(path)),
                    fs::copy_options::overwrite_existing, copyError);
      if (copyError) return fail(i, ErrorOf(copyError));
      kept[i] = true;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code renameError;
    fs::rename(NativePath(NewFileOf(files[i].path)), NativePath(files[i].path), renameError);
    if (!renameError) continue;
    // With three files and a failure at i = 2, files 0 and 1 are put back; file 2 still has its
    // old contents, as its rename did not happen.
    for (size_t j = 0; j < i; ++j) {
      const QString& path = files[j].path;
      std::error_code ignored;  // nothing more can be done
      if (kept[j]) {
        fs::rename(NativePath(KeptFileOf(path)), NativePath(path), ignored);
      } else {
        fs::remove(NativePath(path), ignored);
      }
    }
    // Must come after the rollback: fail deletes the ".old" copies that the rollback renames back.
    return fail(i, ErrorOf(renameError));
  }
  removeSideFiles();
  return {};
}

WriteFailures& WriteFailures::instance() {
  static WriteFailures failures;
  return failures;
}

void WriteFailures::Report(const QString& path, WriteError error) {
  Q_EMIT failed(path, error);
}

}  // namespace quenvox
