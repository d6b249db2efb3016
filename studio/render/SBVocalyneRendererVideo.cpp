/*
 * Renders the project's videos: the shareable one, the preset-sized one, a second pass over an
 * already rendered file, and the levelled Instagram cut. Each method checks its input, builds a
 * composition, sets up an export session in a holder and hands it to runJob, whose end callback
 * makes the final completion call. The first two draw tint, filter, overlay and watermark through
 * finalVideoComposition, while the other two leave the picture as it is in their source. Input
 * that cannot be used ends in the render error before an earlier output file is removed.
 */
#include "platform/image/ImageContext.h"
#include "platform/image/LazyImage.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionTrack.h"
#include "platform/media/ExportSession.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/VideoComposition.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/composition/SBAppAVAssetExportSession.h"
#include "studio/composition/SBAppCubriloCompositor.h"
#include "studio/composition/SBVideoCompositionInstruction.h"
#include "studio/composition/SBVideoExportSession.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/render/SBRenderError.h"
#include "studio/render/SBVocalyneRendererInternal.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFile>

using platform::foundation::DispatchQueue;
using platform::image::LazyImage;
using platform::media::Asset;
using platform::media::Composition;
using platform::media::ExportSession;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;
namespace ExportPreset = platform::media::ExportPreset;

namespace {

constexpr double renderTick = 0.1;
constexpr double instagramTick = 0.05;
// In seconds; a shorter source keeps its own length.
constexpr double instagramLongest = 60;
constexpr long long shareableVideoBitRate = 2500000;

// Portrait is 4:5, wide is 16:9, and any other aspect value falls back to the 1:1 square.
QSize shareableSize(int aspectRatio) {
  switch (aspectRatio) {
    case SBVocalyneAsset::AspectPortrait:
      return {768, 960};
    case SBVocalyneAsset::AspectWide:
      return {1280, 720};
    default:
      return {960, 960};
  }
}

// The renders of the project are cut to this range, so neither a longer clip nor a longer video
// extends the output past the recorded duration.
MediaTimeRange recordedSpan(const SBVocalyneAsset& project) {
  return {MediaTime::zero(), MediaTime::withSeconds(project.recordedDuration(), MediaTime::nanosecondScale)};
}

// Takes the last track, as compositionWithClips does, so the size and transform read here belong
// to the same track that is laid into the composition. A file that does not open and one without
// video both give nothing.
std::optional<platform::media::AssetTrack> rendererVideoLastVideoTrack(const QString& path) {
  const auto asset = Asset::open(path, nullptr);
  const auto tracks = asset ? asset->tracksWithMediaType(MediaType::Video) : std::vector<platform::media::AssetTrack>();
  if (tracks.empty()) return std::nullopt;
  return tracks.back();
}

// The project's export overlay with the watermark on it, fitted to the source picture.
LazyImage exportOverlay(const SBVocalyneAsset& project, const std::optional<LazyImage>& watermark, QSizeF natural) {
  // Works in the overlay's own size first and scales to the source at the end, so the watermark,
  // placed in the same points, is scaled along with the overlay.
  LazyImage overlay = LazyImage::withBitmap(project.customFrameOverlayImageForExport().bitmap());
  const QSizeF size = overlay.extent().size();
  if (watermark) {
    LazyImage mark = *watermark;
    const QRectF placed = mark.extent();
    // Mirrors the placement from the view's top-left origin into the overlay's bottom-left one.
    mark = mark.transformed(QTransform::fromTranslate(0, size.height() - (placed.top() + placed.bottom())));
    // Cuts off what reaches past the picture, but only when overlay and picture agree to within
    // one unit in both directions. At other sizes the picture's rectangle would not fit the
    // overlay's points.
    if (std::abs(size.width() - natural.width()) < 1 && std::abs(size.height() - natural.height()) < 1) {
      mark = mark.cropped(QRectF(QPointF(0, 0), natural));
    }
    overlay = mark.over(overlay);
  }
  // The test for an empty size keeps the divisions from running on zero. An overlay of 640x640 on
  // a 960x960 picture is scaled by 1.5 each way, then put back at the origin.
  if (size != natural && !size.isEmpty()) {
    overlay = overlay.scaled(natural.width() / size.width(), natural.height() / size.height()).movedTo({0, 0});
  }
  return overlay;
}

// Describes the whole span with a single instruction. The track id is the one inside the
// composition, which may differ from the id in the file, while size and transform come from the
// file's own track.
platform::media::VideoComposition finalVideoComposition(const SBVocalyneAsset& project, int sourceTrack,
                                                        const platform::media::AssetTrack& source,
                                                        const MediaTimeRange& span, const LazyImage& overlay) {
  auto instruction = std::make_shared<SBVideoCompositionInstruction>();
  instruction->setEnableBackgrounding(true);
  instruction->setTimeRange(span);
  instruction->setSourceTracks({sourceTrack});
  instruction->setPreferredTransform(source.preferredTransform);
  instruction->setColorTintImage(LazyImage::withBitmap(project.colorTintImage().bitmap()));
  instruction->setWatermark(overlay);
  instruction->setFilterType(static_cast<int>(project.filterType()));
  platform::media::VideoComposition composition;
  // One frame lasts 1/30 s, so frames are composed at 30 per second whatever the source's rate.
  composition.frameDuration = MediaTime(1, 30);
  // Drawing happens at the source's size, which is also what the overlay was fitted to. The output
  // size is set separately, by the encoder settings or the export preset.
  composition.renderSize = source.naturalSize.toSize();
  composition.instructions = {instruction};
  composition.customVideoCompositor = [] { return std::make_shared<SBAppCubriloCompositor>(); };
  return composition;
}

}  // namespace

// Keeps the first composed frame of a shareable render as its thumbnail, then lets go.
class SBVocalyneRenderer::ThumbnailCapture : public SBAppAVAssetExportSessionDelegate {
 public:
  // The holder is held weakly because it owns the session that this object is the delegate of; a
  // strong pointer could keep the two alive through each other.
  explicit ThumbnailCapture(std::weak_ptr<SBVideoExportSession> holder) : holder_(std::move(holder)) {}
  void exportSession(SBAppAVAssetExportSession& session, platform::media::PixelBuffer& frame,
                     const MediaTime&) override {
    if (const auto holder = holder_.lock()) {
      // Rendered into a bitmap at once, rather than kept as a lazy image over the session's frame
      // buffer.
      holder->setThumbnail(platform::image::ImageContext::imageWithPixelBuffer(frame).renderedBitmap());
    }
    // Taking itself off as the delegate is what limits the capture to one frame; otherwise each
    // later frame would replace the thumbnail.
    session.setDelegate({});
  }

 private:
  std::weak_ptr<SBVideoExportSession> holder_;
};

// A given source brings its own picture and sound, but the working project is still required: its
// duration, aspect, tint, filter and overlay apply in both cases.
void SBVocalyneRenderer::renderVideoAtURL(const QUrl& output, const std::optional<LazyImage>& watermark,
                                          const std::optional<QUrl>& source, ThumbnailCompletion completion) {
  if (!completion) return;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QString video = source ? source->toLocalFile() : project ? project->videoURL().toLocalFile() : QString();
  const auto sourceTrack = video.isEmpty() ? std::nullopt : rendererVideoLastVideoTrack(video);
  if (!project || !sourceTrack) return completion({}, renderError(), 1.0);

  platform::media::AudioMix mix;
  std::shared_ptr<const Composition> composition;
  if (source) {
    composition = Composition::withAsset(*Asset::open(video, nullptr));
  } else {
    // An empty clip list is accepted here, unlike in the audio render, and gives a video without
    // clip sound.
    composition = compositionWithClips(clipAudioEntries(*project), video, &mix);
  }
  if (!composition) return completion({}, renderError(), 1.0);
  const MediaTimeRange span = recordedSpan(*project);
  auto holder = std::make_shared<SBVideoExportSession>();
  auto session = SBAppAVAssetExportSession::exportSessionWithAsset(composition);
  auto capture = std::make_shared<ThumbnailCapture>(holder);
  session->setDelegate(capture);
  QFile::remove(output.toLocalFile());
  session->setOutputURL(output);
  session->setOutputFileType(platform::media::MovieFileType::MPEG4);
  session->setShouldOptimizeForNetworkUse(true);
  session->setTimeRange(span);
  // The mix refers to track ids made by compositionWithClips. A source plays its own sound, and
  // the mix is empty then.
  if (!source) session->setAudioMix(mix);
  platform::media::VideoEncoderSettings videoSettings;
  videoSettings.size = shareableSize(project->aspectRatio());
  videoSettings.averageBitRate = shareableVideoBitRate;
  videoSettings.profile = QStringLiteral("main");
  session->setVideoSettings(videoSettings);
  session->setAudioSettings({platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, 44100, 2, 128000});
  // The id is asked of the finished composition, since the audio tracks added before the video
  // affect the numbering.
  const int trackID = composition->tracksWithMediaType(MediaType::Video).back()->trackID();
  session->setVideoComposition(finalVideoComposition(*project, trackID, *sourceTrack, span,
                                                     exportOverlay(*project, watermark, sourceTrack->naturalSize)));
  holder->setSession(session);
  // The end callback captures the thumbnail capture without using it, which keeps the delegate
  // alive for as long as the render needs it. On failure the thumbnail is left out, even if a
  // first frame had been kept.
  runJob(
      holder, renderTick, false, [completion](double progress) { completion({}, std::nullopt, progress); },
      [capture, completion](const QImage& thumbnail, const std::optional<Error>& error) {
        completion(error ? QImage() : thumbnail, error, 1.0);
      });
}

// Draws the same picture as the shareable render, but leaves size and encoding to the preset and
// takes no thumbnail.
void SBVocalyneRenderer::renderHDVideoAtURL(const QUrl& output, const QString& preset,
                                            const std::optional<LazyImage>& watermark, ProgressCompletion completion) {
  if (!completion) return;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QString video = project ? project->videoURL().toLocalFile() : QString();
  const auto sourceTrack = video.isEmpty() ? std::nullopt : rendererVideoLastVideoTrack(video);
  platform::media::AudioMix mix;
  // A source track can exist only if there was a project to name the video, so the project is
  // dereferenced only when it is there.
  const auto composition = sourceTrack ? compositionWithClips(clipAudioEntries(*project), video, &mix) : nullptr;
  if (!composition) return completion(renderError(), 1.0);
  const MediaTimeRange span = recordedSpan(*project);
  auto session = ExportSession::create(composition, preset);
  QFile::remove(output.toLocalFile());
  session->setOutputPath(output.toLocalFile());
  session->setOutputFileType(platform::media::MovieFileType::MPEG4);
  session->setShouldOptimizeForNetworkUse(true);
  session->setTimeRange(span);
  session->setAudioMix(mix);
  session->setVideoComposition(std::make_shared<platform::media::VideoComposition>(
      finalVideoComposition(*project, composition->tracksWithMediaType(MediaType::Video).back()->trackID(),
                            *sourceTrack, span, exportOverlay(*project, watermark, sourceTrack->naturalSize))));
  auto holder = std::make_shared<SBVideoExportSession>();
  holder->setSession(session);
  runJob(
      holder, renderTick, false, [completion](double progress) { completion(std::nullopt, progress); },
      [completion](const QImage&, const std::optional<Error>& error) { completion(error, 1.0); });
}

// Sets no video composition, so tint, filter, overlay and watermark are not drawn a second time.
// Only the picture is taken from the rendered file; the sound is mixed anew from the clips and the
// file's own audio is not used.
void SBVocalyneRenderer::renderHDVideoAtURLFromRenderVideoURL(const QUrl& output, const QUrl& rendered,
                                                              ProgressCompletion completion) {
  if (!completion) return;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  platform::media::AudioMix mix;
  const bool exists = !rendered.isEmpty() && QFile::exists(rendered.toLocalFile());
  const auto composition =
      project && exists ? compositionWithClips(clipAudioEntries(*project), rendered.toLocalFile(), &mix) : nullptr;
  if (!composition) return completion(renderError(), 1.0);
  auto session = ExportSession::create(composition, ExportPreset::preset1280x720);
  QFile::remove(output.toLocalFile());
  session->setOutputPath(output.toLocalFile());
  session->setOutputFileType(platform::media::MovieFileType::MPEG4);
  session->setShouldOptimizeForNetworkUse(true);
  // The length comes from the project and not from the rendered file.
  session->setTimeRange(recordedSpan(*project));
  session->setAudioMix(mix);
  auto holder = std::make_shared<SBVideoExportSession>();
  holder->setSession(session);
  runJob(
      holder, renderTick, false, [completion](double progress) { completion(std::nullopt, progress); },
      [completion](const QImage&, const std::optional<Error>& error) { completion(error, 1.0); });
}

// Runs in two steps: the loudness of the source is measured first, and the export is set up in
// that callback, because the gain has to be known before it starts. No progress is reported while
// measuring.
void SBVocalyneRenderer::renderIGVideoAtURL(const QUrl& output, const QUrl& source, ThumbnailCompletion completion) {
  if (!completion) return;
  if (source.isEmpty()) return completion({}, renderError(), 1.0);
  // The renderer is captured so that it still exists when the measurement comes back and runJob is
  // called.
  SBInputGainMeter::audioPowerLevelForFile(source, [self = shared_from_this(), output, source, completion](
                                                       const std::optional<Error>& error, float gain, float) {
    // A failed measurement is turned into a missing asset, so it shares the single error exit
    // below with a file that does not open and one without sound.
    const auto asset = error ? nullptr : Asset::open(source.toLocalFile(), nullptr);
    const auto audioTracks =
        asset ? asset->tracksWithMediaType(MediaType::Audio) : std::vector<platform::media::AssetTrack>();
    if (audioTracks.empty()) return completion({}, renderError(), 1.0);
    auto tap = std::make_shared<SBAudioTapProcessor>();
    tap->setApplyReplayGain(true);
    tap->setReplayGain(gain);
    platform::media::AudioMix mix;
    // The volume stays at 1, which leaves the tap's replay gain as the only change of level. If
    // the tap gives no parameters, the mix stays empty and the export goes on without levelling.
    if (auto parameters = tap->audioMixInputParametersForTrack(&audioTracks.back())) {
      parameters->volume = 1.0;
      mix.inputParameters.push_back(*parameters);
    }
    auto session = ExportSession::create(Composition::withAsset(*asset), ExportPreset::preset1280x720);
    QFile::remove(output.toLocalFile());
    session->setOutputPath(output.toLocalFile());
    session->setOutputFileType(platform::media::MovieFileType::QuickTimeMovie);
    session->setShouldOptimizeForNetworkUse(true);
    // A source of 45 s is exported whole, while one of 90 s is cut at 60 s.
    session->setTimeRange(
        {MediaTime::zero(),
         std::min(asset->duration(), MediaTime::withSeconds(instagramLongest, MediaTime::nanosecondScale))});
    session->setAudioMix(mix);
    auto holder = std::make_shared<SBVideoExportSession>();
    holder->setSession(session);
    // The end callback holds the tap, so it lives until the export that draws sound through it is
    // over.
    self->runJob(
        holder, instagramTick, false, [completion](double progress) { completion({}, std::nullopt, progress); },
        [tap, output, completion](const QImage&, const std::optional<Error>& failure) {
          if (failure) return completion({}, failure, 1.0);
          // No delegate catches a frame in this render, so the thumbnail is read from the start of
          // the finished file. If that file does not open, the render still succeeds, with a null
          // thumbnail.
          const auto rendered = Asset::open(output.toLocalFile(), nullptr);
          QImage thumbnail;
          if (rendered)
            thumbnail = platform::media::ImageGenerator(rendered).copyImageAtTime(MediaTime::zero(), nullptr, nullptr);
          completion(thumbnail, std::nullopt, 1.0);
        });
  });
}
