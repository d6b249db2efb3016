// Highlighting the take whose sound is edited: on a machine without room for
// every live chain, the one live chain moves to that take.
#include "studio/preview/SBVideoPreviewView.h"

#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "studio/preview/SBPreviewPlayerBuilder.h"
#include "studio/preview/SBVideoPreviewReadyObserver.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"

#include <algorithm>

using platform::media::AudioMix;
using platform::media::AudioMixInputParameters;
using platform::media::Composition;
using platform::media::MediaTime;
using platform::media::MediaType;
using platform::media::PlayerItem;

namespace {

// Progress of the project's render is passed on below this; 1 is reported once the preview is ready.
constexpr double renderProgressCap = 0.9;

}  // namespace

// A capable device moves the frame and is done. Otherwise the player is paused, the project's
// audio changes are rendered and the frame moves. If a take was highlighted before, the clips are
// then validated and rebuildAudioWithLiveClip swaps the player's item. The steps are chained
// through callbacks, so the method may return before the last one; progress 1 marks the end.
void SBVideoPreviewView::highlightAudioClip(const std::shared_ptr<SBClipAsset>& clip, bool animated,
                                            std::function<void(double)> progress) {
  const auto report = [progress](double value) {
    if (progress) progress(value);
  };
  if (!clip) return report(1.0);
  // Read once here and carried into the callbacks, so the later choice between play() and a
  // rebuild goes by the state at the call, not after highlightClip.
  const bool highlighted = !overlayFrameLayer_->sublayers().empty();
  if (SBPreviewPlayerBuilder::isCapableDevice()) {
    highlightClip(clip, animated);
    if (!highlighted) play();
    return report(1.0);
  }

  const bool wasPlaying = player_ && player_->rate() > 0;
  if (wasPlaying) player_->pause();
  if (highlighted) clipAudio_->teardownAudioTaps();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) {
    highlightClip(clip, animated);
    return report(1.0);
  }
  // The callback holds view and project weakly, so a pending render keeps neither alive.
  project->applyAudioChangesWithCompletion([weak = weakSelf(), weakProject = std::weak_ptr(project), clip, animated,
                                            highlighted, wasPlaying, report](double rendered) {
    // A render value of 0.5 passes as 0.5 and 1.0 as 0.9; the last tenth waits for the steps
    // below.
    report(std::min(rendered, renderProgressCap));
    if (rendered < 1.0) return;
    const auto self = weak.lock();
    if (!self) return;
    self->highlightClip(clip, animated);
    if (!highlighted) {
      self->play();
      return report(1.0);
    }
    const auto project = weakProject.lock();
    if (!project) return report(1.0);
    project->validateAudioClips([weak, clip, wasPlaying, report](double checked) {
      if (checked < 1.0) return;
      if (const auto self = weak.lock()) self->rebuildAudioWithLiveClip(clip, wasPlaying, report);
    });
  });
}

void SBVideoPreviewView::rebuildAudioWithLiveClip(const std::shared_ptr<SBClipAsset>& live, bool wasPlaying,
                                                  const std::function<void(double)>& progress) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // Video track, length and picture are read from this item before the player lets it go below.
  const auto replaced = player_ ? player_->currentItem() : nullptr;
  if (!project || !replaced) return progress(1.0);

  QList<QVariantMap> entries;
  // The live take is matched by pointer, so live has to be the project's own clip object; an equal
  // copy would leave no take live.
  for (const auto& clip : project->sortedClips())
    entries << SBPreviewPlayerBuilder::clipAudioEntry(*clip, clip == live);
  auto composition = std::make_shared<Composition>();
  const auto videoTracks = replaced->asset()->tracksWithMediaType(MediaType::Video);
  if (!videoTracks.empty()) {
    // The id is carried over because the reused picture was made for the replaced item's tracks.
    const auto& video = videoTracks.back();
    *composition->addMutableTrack(MediaType::Video, video->trackID()) = *video;
  }
  const MediaTime limit = replaced->asset()->duration();
  // The rebuilt item keeps the picture, and the size it is decoded at, of the one it replaces.
  auto picture = replaced->videoComposition();
  player_->replaceCurrentItem(nullptr);
  clipAudio_->loadAudioMix(
      entries, composition, limit, true,
      [weak = weakSelf(), composition, picture, wasPlaying, progress](std::vector<AudioMixInputParameters> parameters) {
        const auto self = weak.lock();
        // The load finishes later; if view or player has gone by then, progress still has to reach
        // 1.
        if (!self || !self->player_) return progress(1.0);
        auto item = PlayerItem::create(composition);
        item->setSeekingWaitsForVideoCompositionRendering(false);
        item->setVideoComposition(picture);
        item->setAudioMix(std::make_shared<AudioMix>(AudioMix{std::move(parameters)}));
        self->playerReadyObserver_.reset();
        self->loopItem(std::move(item));
        if (wasPlaying) self->resumePlayback();
        progress(1.0);
      });
}
