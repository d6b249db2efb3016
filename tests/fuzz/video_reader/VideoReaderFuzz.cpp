// Media files through the video reader, as imported clips arrive.
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace platform::media;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& environment = fuzzsupport::FuzzEnvironment::shared();
  av_log_set_level(AV_LOG_QUIET);  // FFmpeg's complaints about damaged input are expected
  const QString path = environment.writeFile(QStringLiteral("video"), fuzzsupport::bytes(data, size));
  const auto asset = Asset::open(path, nullptr);
  if (!asset) return 0;
  ImageGenerator generator(asset);
  generator.setAppliesPreferredTrackTransform(true);
  MediaTime actual;
  // The image and any error are dropped: the run is there to exercise the decoding, first at the
  // very start of the clip.
  generator.copyImageAtTime(MediaTime::zero(), &actual, nullptr);
  // Only a numeric duration can be halved. The timescale is kept, so 3000/600 becomes 1500/600, a
  // second read 2.5 s into a 5 s clip.
  if (asset->duration().isNumeric()) {
    const MediaTime middle(asset->duration().value() / 2, asset->duration().timescale());
    generator.copyImageAtTime(middle, &actual, nullptr);
  }
  return 0;
}
