// Media files through the audio reader, as imported songs and recordings arrive.
#include "platform/media/Asset.h"
#include "platform/media/AssetReader.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

extern "C" {
#include <libavutil/log.h>
}

#include <vector>

using namespace platform::media;

namespace {
constexpr int blockFrames = 4096;
// Enough to pass several codec frames and a change of layout; a bound, so a file
// that claims hours of sound costs no more than a short one.
constexpr int largestBlockCount = 64;

void readSome(AssetReader& reader, std::vector<float>& samples) {
  for (int block = 0; block < largestBlockCount; ++block) {
    if (reader.read(samples.data(), blockFrames) <= 0) return;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& environment = fuzzsupport::FuzzEnvironment::shared();
  av_log_set_level(AV_LOG_QUIET);  // FFmpeg's complaints about damaged input are expected
  const QString path = environment.writeFile(QStringLiteral("audio"), fuzzsupport::bytes(data, size));
  Asset::open(path, nullptr);
  // Once as the source has it, once resampled and remixed to the studio's format.
  for (const PcmFormat& format : {PcmFormat{}, PcmFormat{44100, 2, SampleFormat::Float32, true}}) {
    auto reader = AssetReader::openAudio(path, format, nullptr);
    if (!reader) return 0;
    std::vector<float> samples(static_cast<size_t>(blockFrames) * reader->format().channelCount);
    readSome(*reader, samples);
    if (reader->seekToFrame(reader->frameCount() / 2)) readSome(*reader, samples);
  }
  return 0;
}
