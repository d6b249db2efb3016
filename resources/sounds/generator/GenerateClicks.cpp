// Writes the metronome's click samples: an accented click ("tick") and a plain
// click ("tock") at 48 kHz and at 44.1 kHz, mono 16-bit linear PCM in CAF.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Click {
  const char* name;
  double frequency;  // Hz
  double amplitude;  // of full scale
};

constexpr double pi = 3.14159265358979323846;
constexpr double length = 0.035;  // seconds: far shorter than a beat at 180 beats per minute
constexpr double attack = 0.001;  // seconds
constexpr double decay = 0.008;   // seconds, exponential time constant

void putBigEndian(std::ofstream& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::vector<int16_t> synthesise(const Click& click, double sampleRate) {
  const int frames = static_cast<int>(length * sampleRate);
  std::vector<int16_t> samples(frames);
  for (int i = 0; i < frames; ++i) {
    const double t = i / sampleRate;
    // The rise counts the first frame as already begun, so a click is audible from its first frame.
    const double envelope = std::min(1.0, (i + 1) / (attack * sampleRate)) * std::exp(-t / decay);
    samples[i] =
        static_cast<int16_t>(std::lround(32767 * click.amplitude * envelope * std::cos(2 * pi * click.frequency * t)));
  }
  return samples;
}

bool writeCaf(const std::string& path, const std::vector<int16_t>& samples, double sampleRate) {
  std::ofstream out(path, std::ios::binary);
  out.write("caff", 4);
  putBigEndian(out, 1, 2);  // version
  putBigEndian(out, 0, 2);  // flags
  out.write("desc", 4);
  putBigEndian(out, 32, 8);
  uint64_t rateBits;
  static_assert(sizeof(rateBits) == sizeof(sampleRate));
  std::memcpy(&rateBits, &sampleRate, sizeof(rateBits));
  putBigEndian(out, rateBits, 8);
  out.write("lpcm", 4);
  putBigEndian(out, 2, 4);   // little-endian integer samples
  putBigEndian(out, 2, 4);   // bytes per packet
  putBigEndian(out, 1, 4);   // frames per packet
  putBigEndian(out, 1, 4);   // channels
  putBigEndian(out, 16, 4);  // bits per channel
  out.write("data", 4);
  putBigEndian(out, 4 + samples.size() * 2, 8);
  putBigEndian(out, 0, 4);  // edit count
  for (int16_t sample : samples) {
    out.put(static_cast<char>(sample & 0xff));
    out.put(static_cast<char>((sample >> 8) & 0xff));
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const Click clicks[] = {{"tick", 1760, 0.8}, {"tock", 1320, 0.5}};
  const struct {
    double rate;
    const char* suffix;
  } rates[] = {{48000, ""}, {44100, "_44100"}};
  for (const Click& click : clicks) {
    for (const auto& rate : rates) {
      const std::string path = folder + "/" + click.name + rate.suffix + ".caf";
      if (!writeCaf(path, synthesise(click, rate.rate), rate.rate)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
