#pragma once

#include "platform/audio/AudioUnit.h"

namespace platform::audio {

// A compressor and downward expander on the channels' common peak level.
//
// Above `Threshold` the level is compressed so that an input 40 dB above the
// threshold comes out `HeadRoom` dB above it (a head room of 40 dB leaves the
// level alone; 10 dB is a 4:1 ratio). Below `ExpansionThreshold` every dB of
// drop becomes `ExpansionRatio` dB (a ratio of 1, or a threshold of -100 dB or
// lower, turns the expander off). The level is the peak held over the last 20
// to 40 ms, long enough to span every half cycle of a tone above 25 Hz, so a
// steady tone reads at its true peak; the level follows rises of that held
// peak within `AttackTime` and falls within `ReleaseTime` (seconds).
// `MasterGain` (dB) applies after.
// `CompressionAmount` reports the latest gain change in dB.
class DynamicsProcessorUnit : public AudioUnit {
 public:
  enum Parameter : ParameterId {
    Threshold = 0,
    HeadRoom = 1,
    ExpansionRatio = 2,
    ExpansionThreshold = 3,
    AttackTime = 4,
    ReleaseTime = 5,
    MasterGain = 6,
    CompressionAmount = 1000,
  };

  static constexpr double uncompressedHeadRoom = 40;
  static constexpr double expanderOffThreshold = -100;

  DynamicsProcessorUnit();

  bool isNeutral() const override;

 protected:
  bool allocate() override;
  void clearState() override;
  void parametersChanged() override;
  void process(float* const* channels, int frames) override;

 private:
  float gainForLevel(float level) const;
  // The peak of the current and the previous stretch of `holdFrames_` frames.
  float heldPeak(float peak);

  int threshold_;
  int headRoom_;
  int expansionRatio_;
  int expansionThreshold_;
  int attack_;
  int release_;
  int masterGain_;
  int amount_;

  float compressionSlope_ = 0;
  bool expanding_ = false;
  float attackCoefficient_ = 0;
  float releaseCoefficient_ = 0;
  float masterGainLinear_ = 1;
  int holdFrames_ = 1;
  int heldFrames_ = 0;
  float currentHoldPeak_ = 0;
  float previousHoldPeak_ = 0;
  float envelope_ = 0;
  float gain_ = 1;
};

}  // namespace platform::audio