#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/MediaTime.h"

#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::foundation {
class DispatchQueue;
}
namespace platform::media {
class RealTimeAudioWriter;
}  // namespace platform::media
class SBChannelPanning;

// Writes the microphone stream of one take to an AAC file in an M4A container,
// keeping only the buffers presented inside the recording window and mixing
// inputs of two or more channels down to stereo by the channel layout. All
// buffer work runs in arrival order on the serial queue
// "co.sonbrix.audiostreamwriter"; the window is opened and the writer finished
// or cancelled from the main thread, completions run on the main queue, and the
// main thread never waits for the writer queue.
class SBAudioStreamWriter : public std::enable_shared_from_this<SBAudioStreamWriter> {
 public:
  static inline const QString writerQueueLabel = QStringLiteral("co.sonbrix.audiostreamwriter");
  static inline const QString failedEvent = QStringLiteral("SBAudioStreamWriterFailed");
  static inline const QString warningEvent = QStringLiteral("SBAudioStreamWriterWarning");
  // Gets the error when finishing failed, none otherwise.
  using Completion = std::function<void(const std::optional<platform::foundation::Error>&)>;

  static platform::foundation::DispatchQueue& writerQueue();

  // Create with make_shared: queued work keeps the writer alive.
  // AAC at `sampleRate` (Hz), two channels when `recordInStereo`, at the bit rate
  // of `bitRateFor`. Without a URL nothing is written; an existing file there is replaced.
  SBAudioStreamWriter(const QUrl& url, double sampleRate, bool recordInStereo, bool recordHQ);
  virtual ~SBAudioStreamWriter();

  // 64000 bit/s, 128000 when high quality or a single-clip project, doubled for stereo.
  static int bitRateFor(bool stereo, bool highQuality, bool singleClipProject);

  // The pan of each input channel, for inputs of two or more channels; none
  // writes silence for them. Set right after construction.
  void setActiveChannelLayout(std::shared_ptr<const SBChannelPanning> layout);

  // Opens the window [start − 2 IO buffers, stop + 1 s] on the capture clock,
  // reading the audio session's IO buffer duration now. `masterClock` is unused:
  // both times are on the capture clock already.
  virtual void startWritingAtClockTime(const platform::media::MediaTime& start, const platform::media::MediaTime& stop);
  // Hands over one microphone buffer (16-bit samples); returns at once. Called on the capture queue.
  virtual void appendAudioSampleBuffer(std::shared_ptr<const platform::media::AudioSampleBuffer> buffer);
  void finishWritingWithCompletionHandler(Completion completion);
  // The same once the microphone has been handed over through `end` on the capture
  // clock (or the window's end, when that comes first): a sound server may deliver
  // what it captured seconds later, in blocks. Buffers keep coming in meanwhile; when
  // they stop short, the file is finished as it is `finishWaitLimit` seconds after the request.
  void finishWritingAtClockTime(const platform::media::MediaTime& end, Completion completion);
  static constexpr double finishWaitLimit = 5.0;
  void cancelWritingWithCompletionHandler(std::function<void()> completion);

  // Where the take starts in the file as a reader plays it: the window start minus the
  // first written buffer's time, or 0 (with the warning event) when that buffer came
  // after the start; later by the encoder's priming while the file holds it (as it does
  // while it is written). Any thread, once `startedWriting`.
  virtual platform::media::MediaTime recordedAudioStartTime() const;
  // Whether the first buffer of the window is written.
  bool startedWriting() const { return startedWriting_; }
  virtual double deviceCurrentTime() const { return 0.0; }
  bool isStereo() const { return isStereo_; }
  bool started() const { return started_; }
  // While the file is open for writing.
  virtual bool writing() const { return fileOpen_; }
  int bitrate() const { return bitrate_; }
  virtual QUrl outputURL() const { return outputURL_; }

 protected:
  // For writers of the family that write their own file: the fields and the window alone.
  struct WithoutFile {};
  SBAudioStreamWriter(const QUrl& url, bool recordInStereo, bool recordHQ, WithoutFile);

  // On the writer queue, for each buffer inside the window: whether it can be
  // written now (the first one also starts the file's session), then the writing.
  virtual bool prepareToWrite(const platform::media::MediaTime& time);
  virtual void write(const platform::media::AudioSampleBuffer& buffer);
  virtual void finishOnQueue(Completion completion);
  virtual void cancelOnQueue(std::function<void()> completion);
  // Two channels of 64-bit float: each input channel (16-bit, full scale 32767)
  // added to its side by the layout's pan, the sums held to full scale.
  platform::media::AudioSampleBuffer mixDownToStereo(const platform::media::AudioSampleBuffer& buffer) const;
  void startTaking() { started_ = true; }
  void stopTaking() { started_ = false; }
  const std::shared_ptr<const SBChannelPanning>& activeChannelLayout() const { return layout_; }

 private:
  void process(const platform::media::AudioSampleBuffer& buffer);
  void writeIfInWindow(const platform::media::AudioSampleBuffer& buffer);
  void finishWhenDelivered();
  bool waitUntilReady();
  void appendDirect(const platform::media::AudioSampleBuffer& buffer);
  void appendMultiChannelAudioSampleBuffer(const platform::media::AudioSampleBuffer& buffer);

  const bool isStereo_;
  const int bitrate_;
  const QUrl outputURL_;
  std::atomic<bool> started_ = false;
  std::atomic<bool> fileOpen_ = false;
  std::atomic<bool> startedWriting_ = false;        // written on the writer queue
  std::shared_ptr<const SBChannelPanning> layout_;  // set before the first buffer

  // Confined to the writer queue.
  std::unique_ptr<platform::media::RealTimeAudioWriter> writer_;
  platform::media::MediaTime lastPresentationTime_ = platform::media::MediaTime::invalid();
  platform::media::MediaTime stopTime_ = platform::media::MediaTime::invalid();
  // The end of the latest buffer handed over, and a finish waiting for the buffers up to its time.
  platform::media::MediaTime deliveredThrough_ = platform::media::MediaTime::invalid();
  struct PendingFinish {
    platform::media::MediaTime end;
    Completion completion;
  };
  std::optional<PendingFinish> pendingFinish_;

  // Written on the writer queue, read by the caller after the finish.
  mutable std::mutex timesMutex_;
  platform::media::MediaTime referenceClockTime_ = platform::media::MediaTime::zero();
  platform::media::MediaTime startCapturedTime_ = platform::media::MediaTime::zero();
  platform::media::MediaTime playedPriming_ = platform::media::MediaTime::zero();
};
