#pragma once

#include "platform/foundation/Error.h"

// Errors of a song import: the previous song's files are as they were.
inline const QString songImportErrorDomain = QStringLiteral("co.sonbrix.vocalyne.songimport");

enum class SBSongImportErrorCode {
  NoShareFolder = 1,  // there is no folder to keep the song in
  NoSourceFile = 2,   // the request names no local file, or the file cannot be read
  CopyFailed = 3,     // the file could not be copied
  ExportFailed = 4,   // the export to M4A failed or was cancelled
  WriteFailed = 5,    // the artwork could not be written, or a finished file could not take its kept name
  BadTimeRange = 6,   // the requested start lies at or after the song's end
};

inline platform::foundation::Error songImportError(SBSongImportErrorCode code, const QString& description) {
  return platform::foundation::Error::make(songImportErrorDomain, static_cast<int>(code), description);
}
