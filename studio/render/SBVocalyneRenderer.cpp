/*
 * Holds the steps that the renders share: collecting the audible clips, laying them and a video
 * into one composition, and running an export to its end. A render passes the clip entries to
 * compositionWithClips, puts an export session in a holder and gives it to runJob, which reports
 * progress and leads to finishJob. The shared state is exportSession_: the holder stored there is
 * the running job, and finishJob takes a holder that is no longer there as cancelled.
 */
#include "studio/render/SBVocalyneRenderer.h"

#include "platform/media/Asset.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionTrack.h"
#include "platform/media/ExportSession.h"
#include "studio/common/SBAppBackgroundTask.h"
#include "studio/composition/SBAppAVAssetExportSession.h"
#include "studio/composition/SBVideoExportSession.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/render/Logging.h"
#include "studio/render/SBRenderError.h"
#include "studio/render/SBVocalyneRendererInternal.h"

#include "platform/foundation/DispatchQueue.h"

#include <QElapsedTimer>
#include <QFile>

using platform::foundation::DispatchQueue;
using platform::media::Asset;
using platform::media::Composition;
using platform::media::MediaTime;
using platform::media::MediaType;

// The constructor is private, which rules out make_shared. The shared pointer is needed because
// runJob calls shared_from_this.
std::shared_ptr<SBVocalyneRenderer> SBVocalyneRenderer::create() {
  return std::shared_ptr<SBVocalyneRenderer>(new SBVocalyneRenderer());
}

SBVocalyneRenderer::~SBVocalyneRenderer() = default;

// Leaves out clips that are muted, have no processed file, or whose file does not open or has no
// audio track. None of these is an error, so the list can come back empty.
std::vector<SBVocalyneRenderer::ClipAudio> SBVocalyneRenderer::clipAudioEntries(const SBVocalyneAsset& project) {
  std::vector<ClipAudio> entries;
  for (const auto& clip : project.recordedClipAssets()) {
    if (clip->volume() <= 0) continue;
    const QUrl processed = clip->filteredStereoAudioURL();
    auto asset = processed.isEmpty() ? nullptr : Asset::open(processed.toLocalFile(), nullptr);
    if (!asset || asset->tracksWithMediaType(MediaType::Audio).empty()) continue;
    entries.push_back({std::move(asset), clip->volume()});
  }
  return entries;
}

// Returns null only when a video was asked for and could not be laid in. Each audio track that
// stays gets a mix entry with its track id and volume.
std::shared_ptr<Composition> SBVocalyneRenderer::compositionWithClips(const std::vector<ClipAudio>& clips,
                                                                      const QString& video,
                                                                      platform::media::AudioMix* mix) {
  auto composition = std::make_shared<Composition>();
  for (const ClipAudio& clip : clips) {
    // An audio track is sure to exist, since clipAudioEntries dropped the files without one.
    const auto track = clip.asset->tracksWithMediaType(MediaType::Audio).back();
    const auto audio = composition->addMutableTrack(MediaType::Audio);
    // A clip that cannot be inserted is left out instead of failing the render. Its empty track is
    // removed, and no mix entry is added that would point at it.
    if (!audio->insertTimeRange(track.timeRange, *clip.asset, track, MediaTime::zero(), nullptr)) {
      composition->removeTrack(audio->trackID());
      continue;
    }
    mix->inputParameters.push_back({audio->trackID(), clip.volume, nullptr});
  }
  if (video.isEmpty()) return composition;
  const auto source = Asset::open(video, nullptr);
  const auto tracks =
      source ? source->tracksWithMediaType(MediaType::Video) : std::vector<platform::media::AssetTrack>();
  if (tracks.empty()) return nullptr;
  const auto track = composition->addMutableTrack(MediaType::Video);
  if (!track->insertTimeRange(tracks.back().timeRange, *source, tracks.back(), MediaTime::zero(), nullptr))
    return nullptr;
  return composition;
}

void SBVocalyneRenderer::runJob(const std::shared_ptr<SBVideoExportSession>& holder, double tick, bool audioOnly,
                                std::function<void(double)> onTick, End end) {
  // Set before the export starts, because finishJob compares against it to tell a finished job
  // from a cancelled one.
  exportSession_ = holder;
  // The holder owns this timer, so a strong capture would keep the holder alive through its own
  // timer. The cap at 0.99 leaves 1 to the final call.
  holder->progressTimer().scheduledTimerWithTimeInterval(tick, true, [weak = std::weak_ptr(holder), onTick] {
    if (const auto running = weak.lock()) onTick(std::min(0.99, double(running->progress())));
  });
  auto task = SBAppBackgroundTask::create();
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  // Capturing the renderer, the holder and the background task keeps all three alive until the job
  // has been finished.
  auto ended = [self = shared_from_this(), holder, task, started, end] {
    task->onApplicationActivePerformBlockOnce([self, holder, task, started, end] {
      self->finishJob(holder, end);
      qCInfo(lcRender, "elapsed time %f", started->elapsed() / 1000.0);
    });
  };
  std::visit(
      [&](const auto& session) {
        using Session = std::decay_t<decltype(session)>;
        // Only this session type has an audio-only export; for any other, audioOnly has no effect.
        if constexpr (std::is_same_v<Session, std::shared_ptr<SBAppAVAssetExportSession>>) {
          if (audioOnly) {
            session->exportAudioOnlyAsynchronouslyWithCompletionHandler(ended);
          } else {
            session->exportAsynchronouslyWithCompletionHandler(ended);
          }
        } else {
          session->exportAsynchronously(ended);
        }
      },
      holder->session());
}

void SBVocalyneRenderer::finishJob(const std::shared_ptr<SBVideoExportSession>& holder, const End& end) {
  holder->progressTimer().invalidate();
  // If job A is cancelled and B started, A's late end finds B stored here: it reports the render
  // error and leaves B's session and output file alone.
  if (exportSession_ != holder) return end({}, renderError());  // cancelled: the holder was dropped
  // Cleared before the callback, so a render started from inside it is not dropped afterwards.
  exportSession_.reset();
  if (holder->status() == platform::media::ExportSession::Status::Completed)
    return end(holder->thumbnail(), std::nullopt);
  QFile::remove(holder->outputURL().toLocalFile());
  const Error error = holder->error();
  // A failed export that names no error still ends with one, as callers read an empty error as
  // success.
  end({}, error.domain.isEmpty() ? renderError() : error);
}

void SBVocalyneRenderer::cancelRenderVideo() {
  // Dropping the holder is what marks the job as cancelled; its completion still comes through
  // finishJob, while the progress ticks stop here.
  if (!exportSession_) return;
  exportSession_->cancelExport();
  exportSession_->progressTimer().invalidate();
  exportSession_.reset();
}

// The work is queued on the main thread, so the completion does not run inside this call. Without
// a working project there is nothing to update, and it gets 1 at once.
void SBVocalyneRenderer::applyAudioChangesWithCompletion(std::function<void(double progress)> completion) {
  DispatchQueue::main().async([completion = std::move(completion)] {
    if (const auto project = SBVocalyneAsset::workingVocalyneAsset()) {
      project->applyAudioChangesWithCompletion(completion);
    } else if (completion) {
      completion(1.0);
    }
  });
}
