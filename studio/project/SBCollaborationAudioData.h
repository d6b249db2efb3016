#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// The audio data file of a collaboration: the clips' audio files one after another,
// nothing before, between or after them. Both directions stream in blocks, so no
// clip is ever held in memory whole. Runs on any thread.
class SBCollaborationAudioData {
 public:
  // Bytes moved so far, after each block.
  using Progress = std::function<void(qint64 bytes)>;

  // Writes the files one after another into `destination`, which is replaced; an
  // empty path adds nothing. Answers the bytes written for each file (0 for a file
  // that cannot be read), or none with `error` when the destination cannot be written.
  static std::optional<QList<qint64>> join(const QList<QString>& sources, const QString& destination,
                                           const Progress& progress, platform::foundation::Error* error = nullptr);

  // Cuts `data` into slices of `sizes` bytes, in order, each written whole into its
  // destination (an empty one skips its bytes). The sizes must add up to the data's
  // length exactly. On any failure every slice written so far is removed.
  static bool split(QIODevice& data, const QList<qint64>& sizes, const QList<QString>& destinations,
                    const Progress& progress, platform::foundation::Error* error = nullptr);
};
