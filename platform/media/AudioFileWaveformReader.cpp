/*
 * Decodes an audio file once and reduces it to peak levels in two stages. waveformData works on
 * the global queue, where waveformReaderBlockPeaks gathers fine-grained peaks and
 * waveformReaderSlices folds them into the requested points; the result is handed over on the main
 * queue. The work holds the reader only weakly, so dropping the reader ends the decoding and
 * suppresses the callback.
 */
#include "platform/media/AudioFileWaveformReader.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform::media {

namespace {

constexpr int waveformReaderChunkFrames = 4096;

// Peaks of fixed blocks of frames, per channel, gathered while decoding so that the
// slices can be cut from the decoded length rather than the container's estimate.
struct WaveformBlockPeaks {
  // Between 1 and 4096, so it can be divided by even when the estimated length is 0. An estimate
  // of 1000000 frames for 1024 points gives 1000000 / 16384 = 61.
  long long blockFrames = 1;
  long long totalFrames = 0;
  std::vector<std::vector<float>> channels;
};

// Null when the reader was released while decoding, so the work stops early.
std::optional<WaveformBlockPeaks> waveformReaderBlockPeaks(AssetReader& reader, int pointCount,
                                                           const std::weak_ptr<AudioFileWaveformReader>& owner) {
  const int channelCount = reader.format().channelCount;
  WaveformBlockPeaks peaks;
  // Sixteen blocks per slice keep a slice's edges within a sixteenth of a slice.
  peaks.blockFrames = std::clamp<long long>(reader.frameCount() / (16LL * pointCount), 1, waveformReaderChunkFrames);
  peaks.channels.resize(channelCount);
  std::vector<float> chunk(size_t(waveformReaderChunkFrames) * channelCount);
  for (;;) {
    if (owner.expired()) return std::nullopt;
    const int frames = reader.read(chunk.data(), waveformReaderChunkFrames);
    // A read error ends the loop just like the end of the file, so the waveform then covers what
    // was decoded up to there.
    if (frames <= 0) break;
    for (int frame = 0; frame < frames; ++frame) {
      const size_t block = size_t((peaks.totalFrames + frame) / peaks.blockFrames);
      for (int channel = 0; channel < channelCount; ++channel) {
        std::vector<float>& levels = peaks.channels[channel];
        // Grown as frames arrive, because the file may decode to more frames than estimated.
        if (levels.size() <= block) levels.resize(block + 1, 0.0f);
        levels[block] = std::max(levels[block], std::fabs(chunk[size_t(frame) * channelCount + channel]));
      }
    }
    peaks.totalFrames += frames;
  }
  return peaks;
}

AudioWaveform waveformReaderSlices(const WaveformBlockPeaks& peaks, int pointCount) {
  AudioWaveform waveform;
  if (peaks.totalFrames == 0 || pointCount <= 0) return waveform;
  for (const std::vector<float>& blocks : peaks.channels) {
    std::vector<float> points(size_t(pointCount), 0.0f);
    for (int point = 0; point < pointCount; ++point) {
      const long long start = peaks.totalFrames * point / pointCount;
      // With more points than frames a slice could be empty: 2 frames over 4 points give point 0
      // the range 0 to 0, widened here to 0 to 1.
      const long long end = std::max(start + 1, peaks.totalFrames * (point + 1) / pointCount);
      const size_t firstBlock = size_t(start / peaks.blockFrames);
      // Rounded up so that a partly covered last block counts. With 61-frame blocks, a slice from
      // frame 976 up to 1953 takes blocks 16 to 32.
      const size_t endBlock = std::min(blocks.size(), size_t((end + peaks.blockFrames - 1) / peaks.blockFrames));
      for (size_t block = firstBlock; block < endBlock; ++block) points[point] = std::max(points[point], blocks[block]);
      points[point] = std::min(points[point], 1.0f);
    }
    waveform.channels.push_back(std::move(points));
  }
  return waveform;
}

}  // namespace

std::shared_ptr<AudioFileWaveformReader> AudioFileWaveformReader::make(const QUrl& file) {
  return std::shared_ptr<AudioFileWaveformReader>(new AudioFileWaveformReader(file));
}

void AudioFileWaveformReader::waveformData(Completion completion, int pointCount) {
  std::weak_ptr<AudioFileWaveformReader> weakSelf = weak_from_this();
  const QString path = url_.toLocalFile();
  foundation::DispatchQueue::global().async([path, pointCount, weakSelf, completion = std::move(completion)] {
    AudioWaveform waveform;
    foundation::Error error;
    // The default format keeps the file's own rate and channel count. When opening fails, the
    // waveform stays empty and is still delivered.
    if (std::unique_ptr<AssetReader> reader = AssetReader::openAudio(path, PcmFormat{}, &error)) {
      std::optional<WaveformBlockPeaks> peaks = waveformReaderBlockPeaks(*reader, pointCount, weakSelf);
      if (!peaks) return;
      waveform = waveformReaderSlices(*peaks, pointCount);
    }
    foundation::DispatchQueue::main().async([weakSelf, completion, waveform = std::move(waveform)] {
      if (weakSelf.lock() && completion) completion(waveform);
    });
  });
}

}  // namespace platform::media
