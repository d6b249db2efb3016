#pragma once

#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace platform::media {

// The shape of an audio file for drawing: per channel, `pointCount` peak levels
// (0 to 1), each the largest absolute sample of its slice of the file.
struct AudioWaveform {
  std::vector<std::vector<float>> channels;
  int pointCount() const { return channels.empty() ? 0 : static_cast<int>(channels.front().size()); }
};

// Opens an audio file by URL and computes its waveform off the main thread.
class AudioFileWaveformReader : public std::enable_shared_from_this<AudioFileWaveformReader> {
 public:
  static constexpr int defaultPointCount = 1024;
  using Completion = std::function<void(const AudioWaveform& waveform)>;

  static std::shared_ptr<AudioFileWaveformReader> make(const QUrl& file);
  const QUrl& url() const { return url_; }

  // Decodes the whole file on a worker thread; `completion` runs once on the main
  // queue, with no channels when the file holds no decodable audio. A reader
  // released before then never calls it.
  void waveformData(Completion completion, int pointCount = defaultPointCount);

 private:
  explicit AudioFileWaveformReader(QUrl file) : url_(std::move(file)) {}
  QUrl url_;
};

}  // namespace platform::media
