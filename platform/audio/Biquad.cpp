/*
 * Turns a frequency, gain and bandwidth into the coefficients of one second-order filter section.
 * The public designs go through shared helpers for the angle, the bandwidth and the final division
 * by a0.
 */
#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::audio {

namespace {

struct Angle {
  double w0, cosine, sine;
};

Angle angleFor(double sampleRate, double frequency) {
  // At 48000 Hz the frequency is held between 1 and 23952 Hz. Staying clear of 0 and half the rate
  // keeps the sine above zero, which `alphaForBandwidth` divides by.
  double nyquistSafe = std::clamp(frequency, 1.0, sampleRate * 0.499);
  double w0 = 2 * std::numbers::pi * nyquistSafe / sampleRate;
  return {w0, std::cos(w0), std::sin(w0)};
}

double alphaForBandwidth(const Angle& a, double bandwidth) {
  return a.sine * std::sinh(std::numbers::ln2 / 2 * bandwidth * a.w0 / a.sine);
}

BiquadCoefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

BiquadCoefficients butterworth(double sampleRate, double frequency, bool high) {
  Angle a = angleFor(sampleRate, frequency);
  // This is sine / (2Q) with Q = 1/sqrt(2).
  double alpha = a.sine / std::numbers::sqrt2;
  double b0 = (high ? 1 + a.cosine : 1 - a.cosine) / 2;
  // A low-pass at 12000 Hz and a rate of 48000 has cosine 0 and b0 = 0.5, so b1 = 1; the high-pass
  // has b1 = -1, which cancels a constant signal.
  double b1 = high ? -2 * b0 : 2 * b0;
  return normalised(b0, b1, b0, 1 + alpha, -2 * a.cosine, 1 - alpha);
}

BiquadCoefficients shelf(double sampleRate, double frequency, double gainDb, double bandwidth, bool high) {
  // Returns the exact identity, which `isIdentity` recognises; the formulas at 0 dB would leave b1
  // equal to a1 but generally not zero.
  if (gainDb == 0) return {};
  Angle a = angleFor(sampleRate, frequency);
  // A is the square root of the linear gain: 12 dB gives about 2, and the shelf reaches A * A,
  // about 4.
  double A = std::pow(10.0, gainDb / 40);
  double alpha = alphaForBandwidth(a, bandwidth);
  double root = 2 * std::sqrt(A) * alpha;
  double s = high ? -1 : 1;  // the high shelf is the low shelf with cos(w0) negated
  double c = s * a.cosine;
  return normalised(A * ((A + 1) - (A - 1) * c + root), s * 2 * A * ((A - 1) - (A + 1) * c),
                    A * ((A + 1) - (A - 1) * c - root), (A + 1) + (A - 1) * c + root, s * -2 * ((A - 1) + (A + 1) * c),
                    (A + 1) + (A - 1) * c - root);
}

}  // namespace

BiquadCoefficients BiquadCoefficients::lowPass(double sampleRate, double frequency) {
  return butterworth(sampleRate, frequency, false);
}

BiquadCoefficients BiquadCoefficients::highPass(double sampleRate, double frequency) {
  return butterworth(sampleRate, frequency, true);
}

BiquadCoefficients BiquadCoefficients::peaking(double sampleRate, double frequency, double gainDb, double bandwidth) {
  if (gainDb == 0) return {};
  Angle a = angleFor(sampleRate, frequency);
  double A = std::pow(10.0, gainDb / 40);
  double alpha = alphaForBandwidth(a, bandwidth);
  // At the centre frequency the gain is (alpha * A) / (alpha / A) = A * A, so a negative `gainDb`
  // cuts by as much as the positive one boosts.
  return normalised(1 + alpha * A, -2 * a.cosine, 1 - alpha * A, 1 + alpha / A, -2 * a.cosine, 1 - alpha / A);
}

BiquadCoefficients BiquadCoefficients::lowShelf(double sampleRate, double frequency, double gainDb, double bandwidth) {
  return shelf(sampleRate, frequency, gainDb, bandwidth, false);
}

BiquadCoefficients BiquadCoefficients::highShelf(double sampleRate, double frequency, double gainDb, double bandwidth) {
  return shelf(sampleRate, frequency, gainDb, bandwidth, true);
}

}  // namespace platform::audio
