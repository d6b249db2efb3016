#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform::media {

class AudioSampleBuffer;

// Writes time-stamped audio into a file as it is captured. The file's timeline
// begins at the session's source time: each buffer lands at its presentation
// time after that, a gap between buffers is filled with silence and audio that
// would overlap what is written already is left out. With a fragment interval in
// the settings the file is written in place, one movie fragment at a time, so
// everything up to the last fragment survives a crash. Used from one thread at a time.
class RealTimeAudioWriter {
 public:
  enum class Status { Writing, Completed, Failed, Cancelled };

  // Creates the file at once; buffers must come at the settings' sample rate.
  // Null with `error` when the file or the encoder cannot be set up.
  static std::unique_ptr<RealTimeAudioWriter> create(const QString& path, const AudioWriterSettings& settings,
                                                     foundation::Error* error);
  ~RealTimeAudioWriter();

  const QString& path() const { return path_; }
  Status status() const { return status_; }
  const foundation::Error& error() const { return error_; }

  void startSession(const MediaTime& sourceTime);
  bool isReadyForMoreMediaData() const { return status_ == Status::Writing && !markedFinished_; }
  // Any PCM layout; channels are dropped or the first one repeated to match the
  // file. False when refused: before the session, after `markAsFinished`, at
  // another sample rate (the buffer alone is refused), or when writing failed (see `error`).
  bool append(const AudioSampleBuffer& buffer);
  void markAsFinished() { markedFinished_ = true; }
  // Closes the file; false with `error` when that fails.
  bool finishWriting();
  // How much of the encoder's priming a reader of the file plays before the first frame
  // appended: movie fragments carry no edit list to skip it, so an AAC file has it while
  // it is written in fragments, and keeps it when it cannot be rewritten whole as it
  // finishes; none otherwise.
  MediaTime playedPriming() const;
  // Stops and removes the file.
  void cancelWriting();

 private:
  RealTimeAudioWriter(QString path, const AudioWriterSettings& settings, std::unique_ptr<AssetWriter> writer);
  bool fail(const foundation::Error& error);
  bool writeSilence(long long frames);
  bool isFragmentedAac() const;

  QString path_;
  AudioWriterSettings settings_;
  std::unique_ptr<AssetWriter> writer_;
  Status status_ = Status::Writing;
  foundation::Error error_;
  bool markedFinished_ = false;
  bool sessionStarted_ = false;
  MediaTime sessionStart_;
  long long framesWritten_ = 0;
  std::vector<float> interleaved_;
};

}  // namespace platform::media
