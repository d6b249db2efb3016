#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AudioMix.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::foundation {
class DispatchQueue;
}

namespace platform::media {

// Writes the audio tracks of an asset, mixed, into a new file. Each track is
// decoded at the mix format, passed through its processing tap (init, prepare,
// process, unprepare, finalize) and scaled by its volume as the audio mix says,
// then summed and encoded with the writer settings. The work runs on a worker
// thread of its own; nothing is left at the output path unless it completes.
class AudioExportSession : public std::enable_shared_from_this<AudioExportSession> {
 public:
  enum class Status { Unknown = 0, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };
  static constexpr int maximumFramesPerBlock = 4096;

  static std::shared_ptr<AudioExportSession> create(std::shared_ptr<const Asset> asset);

  void setAudioMix(const AudioMix& mix) { audioMix_ = mix; }
  void setOutputPath(const QString& path) { outputPath_ = path; }
  void setWriterSettings(const AudioWriterSettings& settings) { writerSettings_ = settings; }
  void setTimeRange(const MediaTimeRange& range) { timeRange_ = range; }
  // The rate and channel count the tracks are decoded, tapped and mixed at.
  void setMixFormat(double sampleRate, int channelCount);

  // Starts the export; `completion` runs once on the worker thread when it has
  // completed, failed or been cancelled (callers hop to their own queue).
  void exportAsynchronously(std::function<void()> completion);
  // Stops a running export; its file is removed and the completion still runs.
  void cancelExport() { cancelled_ = true; }

  float progress() const { return progress_; }
  Status status() const { return status_; }
  foundation::Error error() const;

 private:
  explicit AudioExportSession(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}
  // The whole export, on the worker thread; false with `error_` set on failure.
  bool run();
  void finish(Status status);
  bool fail(const foundation::Error& error);

  std::shared_ptr<const Asset> asset_;
  AudioMix audioMix_;
  QString outputPath_;
  AudioWriterSettings writerSettings_;
  MediaTimeRange timeRange_;
  double mixRate_ = 44100;
  int mixChannels_ = 2;
  std::shared_ptr<foundation::DispatchQueue> queue_;
  std::function<void()> completion_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<float> progress_ = 0;
  std::atomic<Status> status_ = Status::Unknown;
  mutable std::mutex errorMutex_;
  foundation::Error error_;
};

}  // namespace platform::media