#pragma once

namespace platform {

// One second-order section, normalised so that a0 = 1.
struct BiquadCoefficients {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

  bool isIdentity() const { return b0 == 1 && b1 == 0 && b2 == 0 && a1 == 0 && a2 == 0; }

  // The designs of the audio EQ cookbook; `frequency` in Hz, `gainDb` for the
  // bell and shelves, `bandwidth` in octaves for the bell and shelves. The
  // low- and high-pass are second-order Butterworth (Q = 1/sqrt(2)).
  static BiquadCoefficients lowPass(double sampleRate, double frequency);
  static BiquadCoefficients highPass(double sampleRate, double frequency);
  static BiquadCoefficients peaking(double sampleRate, double frequency, double gainDb, double bandwidth);
  static BiquadCoefficients lowShelf(double sampleRate, double frequency, double gainDb, double bandwidth);
  static BiquadCoefficients highShelf(double sampleRate, double frequency, double gainDb, double bandwidth);
};

// The running state of one section on one channel (transposed direct form II).
struct BiquadState {
  double z1 = 0, z2 = 0;

  void process(const BiquadCoefficients& k, float* samples, int frames) {
    double s1 = z1, s2 = z2;
    for (int i = 0; i < frames; ++i) {
      double x = samples[i];
      double y = k.b0 * x + s1;
      s1 = k.b1 * x - k.a1 * y + s2;
      s2 = k.b2 * x - k.a2 * y;
      samples[i] = float(y);
    }
    z1 = s1;
    z2 = s2;
  }
};

}  // namespace platform
