/*
 * Joins the clips' audio files into one run of bytes and cuts such a run back into files. Both
 * directions move their bytes through copyBytes, which caps each read and keeps one running count
 * for progress across all clips. The list of sizes is the only record of where a clip begins, so
 * what join returns has to reach split in the same order. join tolerates a source it cannot read,
 * while split refuses any clip that comes up short.
 */
#include "studio/project/SBCollaborationAudioData.h"

#include "studio/project/SBCollaborationError.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <numeric>

namespace {

using platform::foundation::Error;

constexpr qint64 blockSize = 256 * 1024;

// Returns false in every case, so split can return the call itself; join drops the result and
// returns none. A null `error` just loses the reason.
bool fail(Error* error, SBCollaborationErrorCode code, const QString& reason) {
  if (error) *error = sbCollaborationError(code, reason);
  return false;
}

// Copies up to `count` bytes; answers how many were copied, or -1 when writing failed.
qint64 copyBytes(QIODevice& from, QIODevice* to, qint64 count, qint64& moved,
                 const SBCollaborationAudioData::Progress& progress) {
  QByteArray block;
  qint64 copied = 0;
  while (copied < count) {
    // The cap at what is left keeps a read from running into the next clip. A clip of 614400 bytes
    // is read as 262144, 262144 and 90112.
    block = from.read(std::min(blockSize, count - copied));
    // An empty block is the end of the input or a read error. The short count goes back to the
    // caller, which decides what it means.
    if (block.isEmpty()) break;
    // Without a target the bytes are still read, which moves `from` on to the next clip and keeps
    // the progress count complete.
    if (to && to->write(block) != block.size()) return -1;
    copied += block.size();
    moved += block.size();
    if (progress) progress(moved);
  }
  return copied;
}

}  // namespace

std::optional<QList<qint64>> SBCollaborationAudioData::join(const QList<QString>& sources, const QString& destination,
                                                            const Progress& progress, Error* error) {
  QFile::remove(destination);
  QFile output(destination);
  if (!output.open(QIODevice::WriteOnly)) {
    fail(error, SBCollaborationErrorCode::FileFailed,
         QStringLiteral("Could not create file “%1”: %2").arg(destination, output.errorString()));
    return std::nullopt;
  }
  QList<qint64> written;
  qint64 moved = 0;
  for (const QString& source : sources) {
    QFile input(source);
    if (source.isEmpty() || !input.open(QIODevice::ReadOnly)) {
      // The zero holds the source's place, so the result matches `sources` index by index.
      written << 0;
      continue;
    }
    const qint64 copied = copyBytes(input, &output, input.size(), moved, progress);
    if (copied < 0) {
      output.remove();
      fail(error, SBCollaborationErrorCode::FileFailed,
           QStringLiteral("Could not write “%1”: %2").arg(destination, output.errorString()));
      return std::nullopt;
    }
    written << copied;
  }
  // Buffered bytes may only now reach the disk, so a full disk can show up here after every write
  // succeeded.
  if (!output.flush()) {
    output.remove();
    fail(error, SBCollaborationErrorCode::FileFailed,
         QStringLiteral("Could not write “%1”: %2").arg(destination, output.errorString()));
    return std::nullopt;
  }
  return written;
}

bool SBCollaborationAudioData::split(QIODevice& data, const QList<qint64>& sizes, const QList<QString>& destinations,
                                     const Progress& progress, Error* error) {
  const qint64 total = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
  // A negative size could hide in a correct total: 5 and -2 also add up to 3 bytes.
  const bool sizesValid = std::all_of(sizes.begin(), sizes.end(), [](qint64 size) { return size >= 0; });
  if (!sizesValid || sizes.size() != destinations.size() || total != data.size()) {
    return fail(error, SBCollaborationErrorCode::AudioDataMismatch,
                QStringLiteral("The audio data holds %1 bytes, the clips %2.").arg(data.size()).arg(total));
  }
  QList<QString> written;
  // Removes the committed slices and returns false, so a failing step can return it directly.
  const auto undo = [&written] {
    for (const QString& path : written) QFile::remove(path);
    return false;
  };
  qint64 moved = 0;
  for (qsizetype i = 0; i < sizes.size(); ++i) {
    const QString& destination = destinations[i];
    // QSaveFile writes to a temporary file and takes the destination's name only on commit. A
    // slice abandoned halfway disappears with this object, so undo need not know about it.
    std::optional<QSaveFile> slice;
    if (!destination.isEmpty()) {
      slice.emplace(destination);
      if (!slice->open(QIODevice::WriteOnly)) {
        fail(error, SBCollaborationErrorCode::FileFailed,
             QStringLiteral("Could not create “%1”: %2").arg(destination, slice->errorString()));
        return undo();
      }
    }
    const qint64 copied = copyBytes(data, slice ? &*slice : nullptr, sizes[i], moved, progress);
    if (copied != sizes[i]) {
      fail(error, copied < 0 ? SBCollaborationErrorCode::FileFailed : SBCollaborationErrorCode::AudioDataMismatch,
           QStringLiteral("Clip %1 of the audio data could not be read whole.").arg(i));
      return undo();
    }
    if (slice && !slice->commit()) {
      fail(error, SBCollaborationErrorCode::FileFailed,
           QStringLiteral("Could not write “%1”: %2").arg(destination, slice->errorString()));
      return undo();
    }
    // Listed only after the commit, so undo never deletes a file this call did not put there.
    if (slice) written << destination;
  }
  return true;
}
