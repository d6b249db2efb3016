/*
 * Mirrors the metronome settings in members and in the mixer. The tempo and signature setters
 * clamp once and hand the same value to member, settings and mixer, so the three agree.
 */
#include "studio/recording/SBMetronome.h"

#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBVocalyneSettings.h"

#include <algorithm>

namespace {}  // namespace

// Stored values outside the ranges are clamped for use but not written back: a stored tempo of 0
// plays as 60.
SBMetronome::SBMetronome() : metronomePlayer_(std::make_unique<SBMetronomeMixer>()) {
  currentBPM_ = std::clamp(SBVocalyneSettings::sharedSettings().metronomeBPM(), minimumBPM, maximumBPM);
  currentSignature_ =
      std::clamp(SBVocalyneSettings::sharedSettings().metronomeSignature(), minimumSignature, maximumSignature);
  playDuringRecord_ = SBVocalyneSettings::sharedSettings().metronomePlayOnRecord();
  metronomePlayer_->setBpm(static_cast<unsigned>(currentBPM_));
  metronomePlayer_->setTimeSignature(static_cast<int>(currentSignature_));
}

// Defined here, where SBMetronomeMixer is complete, because unique_ptr needs the full type to
// delete it.
SBMetronome::~SBMetronome() = default;

void SBMetronome::setBeatsPerMinute(long long bpm) {
  // A tempo of -5 changes nothing, while 0 becomes 60 and 200 becomes 180.
  if (bpm < 0) return;
  currentBPM_ = std::clamp(bpm, minimumBPM, maximumBPM);
  SBVocalyneSettings::sharedSettings().setMetronomeBPM(currentBPM_);
  metronomePlayer_->setBpm(static_cast<unsigned>(currentBPM_));
}

void SBMetronome::setTimeSignature(long long signature) {
  currentSignature_ = std::clamp(signature, minimumSignature, maximumSignature);
  SBVocalyneSettings::sharedSettings().setMetronomeSignature(currentSignature_);
  metronomePlayer_->setTimeSignature(static_cast<int>(currentSignature_));
}

void SBMetronome::setMetronomeOn(bool on) {
  playDuringRecord_ = on;
  SBVocalyneSettings::sharedSettings().setMetronomePlayOnRecord(on);
  // Switching on only records the choice; the click starts with playBeat.
  if (!on) stopBeat();
}

void SBMetronome::playBeat() {
  if (isPlaying_) return;
  metronomePlayer_->play();
  isPlaying_ = true;
}

void SBMetronome::stopBeat() {
  if (!isPlaying_) return;
  metronomePlayer_->stop();
  isPlaying_ = false;
}
