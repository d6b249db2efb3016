#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"

#include <QList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class SBAudioTapProcessor;

// The per-take sound of a preview: one audio track and one processing tap per
// take, built from the takes' audio entries, and the live changes the sound
// panel makes to them by take index. The tap list stays aligned with the
// entries even where an entry has no playable file, so index i is always take i.
// Main thread; the taps themselves run on the player's audio thread.
class SBVideoPreviewClipAudio : public std::enable_shared_from_this<SBVideoPreviewClipAudio> {
 public:
  // How long a detached mix, and so its taps, is kept before it is let go (seconds).
  static constexpr double tapReleaseDelay = 1.0;

  // What the player gives the sound: implemented by the preview view.
  class Host {
   public:
    virtual ~Host() = default;
    virtual void pause() = 0;
    // Takes the audio mix off the current item and hands it over; null without one.
    virtual std::shared_ptr<const platform::media::AudioMix> detachAudioMix() = 0;
  };

  using Completion = std::function<void(std::vector<platform::media::AudioMixInputParameters>)>;

  // `player` is not owned and may be null; its owner outlives this.
  explicit SBVideoPreviewClipAudio(Host* player) : player_(player) {}

  // Opens the entries' files off the main thread, then on the main queue pauses
  // the player, tears the earlier taps down and adds one audio track per playable
  // entry to `composition`, cut at `limit`. The completion receives the mix
  // parameters in entry order (entries without a track give none), once. With
  // `supportTap` NO the tracks play at their entry volume and the taps are not
  // attached, so the setters change nothing audible.
  void loadAudioMix(const QList<QVariantMap>& entries, std::shared_ptr<platform::media::Composition> composition,
                    const platform::media::MediaTime& limit, bool supportTap, Completion completion);

  // Detaches the player's mix, keeps it for tapReleaseDelay on the main queue so
  // that its taps are finalised after the player let them go, and empties the list.
  void teardownAudioTaps();

  const std::vector<std::shared_ptr<SBAudioTapProcessor>>& audioTaps() const { return audioTaps_; }
  // A tap made elsewhere (a camera view's monitor tap) joins the list, to be
  // changed and torn down with the others.
  void adoptAudioTap(std::shared_ptr<SBAudioTapProcessor> tap) { audioTaps_.push_back(std::move(tap)); }

  // Live changes to take `index`; an index outside the list does nothing.
  void adjustAudioVolume(double volume, int index);
  void adjustAudioPan(double pan, int index);
  void adjustPitch(double pitch, int index);
  void adjustReverb(double reverb, int index);
  void adjustEcho(double echo, unsigned index);
  void setNoiseGate(const QVariantMap& gate, int index);
  void setCompression(const QVariantMap& compression, int index);
  void setEQ(const QVariantMap& eq, int index);
  // With `mute` only take `index` is heard; without, every take is.
  void muteAllAudio(bool mute, unsigned index);

 private:
  struct LoadedEntry;

  void build(const std::vector<LoadedEntry>& loaded, platform::media::Composition& composition,
             const platform::media::MediaTime& limit, bool supportTap, const Completion& completion);
  SBAudioTapProcessor* tapAt(unsigned index) const;

  Host* player_;
  std::vector<std::shared_ptr<SBAudioTapProcessor>> audioTaps_;
};
