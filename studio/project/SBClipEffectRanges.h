#pragma once

#include <QVariantMap>

// The ranges a clip's sound settings can take in the sound panel. Settings that come
// from elsewhere (another user's collaboration metadata) are brought inside them, so
// no volume of 1e6 or reverb of 1e9 ever reaches the mix.
class SBClipEffectRanges {
 public:
  static double volume(double value);
  static double pan(double value);
  static double echo(double value);
  static double reverb(double value);
  // The resolved pitch: a fraction of 2400 cents either way.
  static double pitch2400(double value);
  // The older stored pitch, in steps that resolve to at most the same 2400 cents.
  static double pitchSteps(double value);
  // Voice effects run from 0 (none) to this one; the applied-effects marker is the
  // preview's own, never another person's.
  static constexpr int lastVoiceFilterType = 3;
  // Anything outside the voice effects is no voice effect.
  static int audioFilterType(double value);
  // The dynamics and equaliser settings ("noiseGate", "audioCompression", "audioEQ"
  // with its bands), each known number clamped to its range; a known key that holds
  // no finite number is dropped. Other entries pass unchanged.
  static QVariantMap dynamicProcessor(const QVariantMap& settings);
};
