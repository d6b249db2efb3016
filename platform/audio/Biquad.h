#pragma once

namespace platform::audio {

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

  // Two channels at once: their recursions are independent, so they overlap.
  static void processPair(const BiquadCoefficients& k, BiquadState& left, BiquadState& right, float* l, float* r,
                          int frames) {
    double l1 = left.z1, l2 = left.z2, r1 = right.z1, r2 = right.z2;
    for (int i = 0; i < frames; ++i) {
      double xl = l[i], xr = r[i];
      double yl = k.b0 * xl + l1, yr = k.b0 * xr + r1;
      l1 = k.b1 * xl - k.a1 * yl + l2;
      r1 = k.b1 * xr - k.a1 * yr + r2;
      l2 = k.b2 * xl - k.a2 * yl;
      r2 = k.b2 * xr - k.a2 * yr;
      l[i] = float(yl);
      r[i] = float(yr);
    }
    left = {l1, l2};
    right = {r1, r2};
  }
};

}  // namespace platform::audio