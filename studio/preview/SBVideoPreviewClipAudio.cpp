/*
 * Builds the takes' sound in two steps: files are opened on a global queue, then build runs on the
 * main queue, where it replaces the taps, adds tracks to the composition and hands the mix
 * parameters to the completion. The tap list filled there is the state the live setters share:
 * those for a single take look their tap up with tapAt and pass the value on. Teardown has to come
 * before a new build fills the list, and it goes through the host to get the mix off the player.
 */
#include "studio/preview/SBVideoPreviewClipAudio.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/audio/SBClipEffectMetadata.h"
#include "studio/preview/Logging.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

using platform::foundation::DispatchQueue;
using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::AudioMixInputParameters;
using platform::media::Composition;
using platform::media::MediaTime;
using platform::media::MediaType;

struct SBVideoPreviewClipAudio::LoadedEntry {
  QVariantMap meta;
  std::shared_ptr<const Asset> asset;  // null: the entry gets a tap but no track
};

namespace {

// The entry's file when it names an existing one.
std::shared_ptr<const Asset> openEntryFile(const QVariantMap& entry) {
  const QVariant url = entry.value(SBClipEffectMetadata::urlKey);
  // The entry may hold a QUrl or plain text; text is taken as a path as it stands.
  const QString path = url.userType() == QMetaType::QUrl ? url.toUrl().toLocalFile() : url.toString();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  auto asset = Asset::open(path, nullptr);
  // A file without sound counts as no file, so build can take the last audio track without
  // checking for an empty list.
  if (!asset || asset->tracksWithMediaType(MediaType::Audio).empty()) return nullptr;
  return asset;
}

}  // namespace

void SBVideoPreviewClipAudio::loadAudioMix(const QList<QVariantMap>& entries, std::shared_ptr<Composition> composition,
                                           const MediaTime& limit, bool supportTap, Completion completion) {
  DispatchQueue::global().async([weakSelf = weak_from_this(), entries, composition = std::move(composition), limit,
                                 supportTap, completion = std::move(completion)] {
    std::vector<LoadedEntry> loaded;
    for (const QVariantMap& entry : entries) loaded.push_back({entry, openEntryFile(entry)});
    DispatchQueue::main().async([weakSelf, loaded = std::move(loaded), composition, limit, supportTap, completion] {
      // If this object is gone by now, the completion is not called.
      if (auto self = weakSelf.lock()) self->build(loaded, *composition, limit, supportTap, completion);
    });
  });
}

void SBVideoPreviewClipAudio::build(const std::vector<LoadedEntry>& loaded, Composition& composition,
                                    const MediaTime& limit, bool supportTap, const Completion& completion) {
  if (player_) player_->pause();
  teardownAudioTaps();

  std::vector<AudioMixInputParameters> parameters;
  for (const LoadedEntry& entry : loaded) {
    auto tap = std::make_shared<SBAudioTapProcessor>();
    const bool filter = entry.meta.value(SBClipEffectMetadata::filterKey).toBool();
    const double volume = entry.meta.value(SBClipEffectMetadata::volumeKey).toDouble();
    tap->setVolumeOnly(!filter);
    tap->setMetadata(entry.meta);
    // Added before the skip below, so an entry without a track still takes up its index.
    audioTaps_.push_back(tap);
    // A take that is silent and has no live chain needs no track. With the chain on it gets one
    // even at volume 0, since its tap can be turned up later.
    if ((!filter && volume <= 0) || !entry.asset) continue;

    const AssetTrack source = entry.asset->tracksWithMediaType(MediaType::Audio).back();
    const auto track = composition.addMutableTrack(MediaType::Audio);
    // Cuts in the source's own time: a source from 0.5 s to 12 s with a limit of 10 s gives 9.5 s
    // of sound, placed at zero.
    const MediaTime end = std::min(source.timeRange.end(), limit);
    platform::foundation::Error error;
    if (!track->insertTimeRange({source.timeRange.start, end - source.timeRange.start}, *entry.asset, source,
                                MediaTime::zero(), &error)) {
      qCWarning(lcPreview) << "A take's sound could not be placed:" << error.description();
    }

    AssetTrack compositionTrack;  // the tap's parameters are found by the composition track's id
    compositionTrack.trackId = track->trackID();
    compositionTrack.mediaType = MediaType::Audio;
    if (supportTap) {
      AudioMixInputParameters input = *tap->audioMixInputParametersForTrack(&compositionTrack, entry.meta);
      input.volume = filter ? 1.0 : volume;  // a live chain applies the volume itself
      parameters.push_back(std::move(input));
    } else {
      parameters.push_back({track->trackID(), volume, nullptr});
    }
  }
  completion(std::move(parameters));
}

void SBVideoPreviewClipAudio::teardownAudioTaps() {
  if (player_) {
    if (auto detached = player_->detachAudioMix()) {
      // The empty block exists to own the mix: when the queue lets the block go after the delay,
      // the hold kept here goes with it.
      DispatchQueue::main().asyncAfter(tapReleaseDelay, [mix = std::move(detached)] {});
    }
  }
  audioTaps_.clear();
}

// The setters that take an int convert it to unsigned, so -1 becomes 4294967295 and fails the size
// check like other indexes past the end.
SBAudioTapProcessor* SBVideoPreviewClipAudio::tapAt(unsigned index) const {
  return index < audioTaps_.size() ? audioTaps_[index].get() : nullptr;
}

void SBVideoPreviewClipAudio::adjustAudioVolume(double volume, int index) {
  if (auto* tap = tapAt(unsigned(index))) tap->setVolume(volume);
}
void SBVideoPreviewClipAudio::adjustAudioPan(double pan, int index) {
  if (auto* tap = tapAt(unsigned(index))) tap->setPan(pan);
}
void SBVideoPreviewClipAudio::adjustPitch(double pitch, int index) {
  if (auto* tap = tapAt(unsigned(index))) tap->setPitch(pitch);
}
void SBVideoPreviewClipAudio::adjustReverb(double reverb, int index) {
  if (auto* tap = tapAt(unsigned(index))) tap->setReverb(reverb);
}
void SBVideoPreviewClipAudio::adjustEcho(double echo, unsigned index) {
  if (auto* tap = tapAt(index)) tap->setEcho(echo);
}
void SBVideoPreviewClipAudio::setNoiseGate(const QVariantMap& gate, int index) {
  if (auto* tap = tapAt(unsigned(index))) tap->setNoiseGate(gate);
}
void SBVideoPreviewClipAudio::setCompression(const QVariantMap& compression, int index) {
  if (auto* tap = tapAt(unsigned(index))) tap->setCompression(compression);
}
void SBVideoPreviewClipAudio::setEQ(const QVariantMap& eq, int index) {
  if (auto* tap = tapAt(unsigned(index))) tap->setEq(eq);
}

void SBVideoPreviewClipAudio::muteAllAudio(bool mute, unsigned index) {
  // With three taps, mute on and index 1, taps 0 and 2 are muted and 1 is not; an index past the
  // end mutes all of them.
  for (unsigned i = 0; i < audioTaps_.size(); ++i) audioTaps_[i]->setMute(mute && i != index);
}
