#pragma once

#include "platform/media/AssetWriter.h"
#include "studio/audio/SBAudioStreamWriter.h"

#include <optional>

namespace platform::audio {
class AudioRecorder;
}

// A microphone writer of the family that records the audio session's input
// itself instead of taking capture buffers (which it ignores), and after the take
// turns a multi-channel recording into stereo by the channel layout. The window
// is opened from the main thread; finishing and cancelling run on the writer
// queue and complete on the main queue. The take starts at the file's start.
class SBAudioStreamRecorder : public SBAudioStreamWriter {
 public:
  static inline const QString settingsEvent = QStringLiteral("SBAudioStreamWriter");
  static inline const QString offSyncEvent = QStringLiteral("RecordingOFFSync");
  static constexpr double recordingSampleRate = 44100;
  static constexpr int leastStereoBitRate = 128000;

  // `recommended`: the capture output's recommended settings for an AIFF file,
  // used for stereo with the family's bit rate; without them a stereo take is
  // recorded as two-channel AAC. Without a URL nothing is recorded.
  SBAudioStreamRecorder(const QUrl& url, bool recordInStereo, bool recordHQ,
                        std::optional<platform::media::AudioWriterSettings> recommended);
  ~SBAudioStreamRecorder() override;

  // Two-channel AAC M4A at 44.1 kHz, at `bitRate` but no less than 128000 bit/s.
  static platform::media::AudioWriterSettings stereoConversionSettings(int bitRate);

  // Null when the recorder could not be made.
  platform::audio::AudioRecorder* audioRecorder() const { return audioRecorder_.get(); }
  // Records `duration` seconds from device time `time` (seconds).
  bool recordAtTime(double time, double duration);

  // Records from `start` to `stop`, both on the device clock.
  void startWritingAtClockTime(const platform::media::MediaTime& start,
                               const platform::media::MediaTime& stop) override;
  void appendAudioSampleBuffer(std::shared_ptr<const platform::media::AudioSampleBuffer>) override {}
  platform::media::MediaTime recordedAudioStartTime() const override { return platform::media::MediaTime::zero(); }
  double deviceCurrentTime() const override;
  bool writing() const override;
  QUrl outputURL() const override;

 protected:
  void finishOnQueue(Completion completion) override;
  void cancelOnQueue(std::function<void()> completion) override;

 private:
  bool layoutHasActiveChannel() const;
  // Rewrites the recording as stereo on a background queue; `done` gets the error, if any.
  void convertToStereo(std::function<void(const std::optional<platform::foundation::Error>&)> done);

  std::unique_ptr<platform::audio::AudioRecorder> audioRecorder_;
};
