#pragma once

#include "platform/media/AssetWriter.h"
#include "platform/media/AudioFormat.h"
#include "studio/audio/SBAudioStreamWriter.h"

#include <optional>
#include <vector>

// A microphone writer of the same family that converts the capture buffers itself
// and writes them through an audio file of its own, with the capture stream's
// format kept beside it as "tarn.plist". The window is the base writer's; the
// first buffer in it starts the take. Finishing and cancelling both close the
// file, which stays. `writing` answers NO: no asset writer is involved.
class SBAudioStreamWriter2 : public SBAudioStreamWriter {
 public:
  static inline const QString streamFormatFileName = QStringLiteral("tarn.plist");
  static inline const QString warningEvent = QStringLiteral("SBAudioStreamWriter2");
  static inline const QString settingsEvent = QStringLiteral("SBAudioStreamWriter2Settings");
  static inline const QString failedEvent = QStringLiteral("SBAudioStreamWriter2Failed");

  // `recommended`: the capture output's recommended settings for an M4A file; without
  // them AAC at the family's bit rate, the stream's rate and one or two channels.
  SBAudioStreamWriter2(const QUrl& url, const platform::media::PcmFormat& streamFormat, bool recordInStereo,
                       bool recordHQ, std::optional<platform::media::AudioWriterSettings> recommended);
  ~SBAudioStreamWriter2() override;

  const platform::media::PcmFormat& recordedFormat() const { return recordedFormat_; }
  const platform::media::AudioWriterSettings& compressedFormat() const { return compressedFormat_; }

 protected:
  bool prepareToWrite(const platform::media::MediaTime&) override { return true; }
  void write(const platform::media::AudioSampleBuffer& buffer) override;
  void finishOnQueue(Completion completion) override;
  void cancelOnQueue(std::function<void()> completion) override;

 private:
  void closeOnQueue(std::function<void()> done);

  platform::media::PcmFormat recordedFormat_;
  platform::media::AudioWriterSettings compressedFormat_;
  std::unique_ptr<platform::media::AssetWriter> outputFile_;  // writer queue only
  std::vector<float> streamBuffer_;
};
