#include "platform/media/DecoderSetup.h"

extern "C" {
#include <libavcodec/codec_par.h>
}

#include <algorithm>
#include <iterator>
#include <optional>

namespace platform::media {

namespace {

// Reads the bits of an H.264 payload, its emulation-prevention bytes already removed.
class BitReader {
 public:
  explicit BitReader(const QByteArray& bytes) : bytes_(bytes) {}
  bool ok() const { return position_ <= bitCount(); }
  qsizetype position() const { return position_; }
  qsizetype bitCount() const { return bytes_.size() * 8; }
  bool bit(qsizetype at) const { return (static_cast<uint8_t>(bytes_[at / 8]) >> (7 - at % 8)) & 1; }

  uint32_t bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++position_) value = (value << 1) | (position_ < bitCount() && bit(position_));
    return value;
  }
  // An unsigned exponential-Golomb code; at most 31 leading zeros, as the syntax allows.
  uint32_t ue() {
    int zeros = 0;
    while (position_ < bitCount() && !bit(position_) && zeros < 32) ++position_, ++zeros;
    ++position_;
    return zeros >= 32 ? 0 : ((1u << zeros) - 1) + bits(zeros);
  }
  void skipUe(int count = 1) {
    for (int i = 0; i < count; ++i) ue();
  }

 private:
  const QByteArray& bytes_;
  qsizetype position_ = 0;
};

QByteArray withoutEmulationPrevention(const QByteArray& nal) {
  QByteArray payload;
  int zeros = 0;
  for (const char byte : nal) {
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    payload.append(byte);
  }
  return payload;
}

// Where a sequence parameter set tells its video signal type: the bits [start, end) of its
// presence flag, video format, range and colour description, and the range they give.
struct SignalType {
  qsizetype start = 0;
  qsizetype end = 0;
  bool fullRange = false;
};

// None when the set has no usability information or uses syntax this reader skips (scaling lists).
std::optional<SignalType> signalTypeOf(BitReader& sps) {
  sps.bits(8);  // NAL header
  const uint32_t profile = sps.bits(8);
  sps.bits(16);  // constraint flags, level
  sps.skipUe();  // parameter set id
  static constexpr uint32_t chromaProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
  if (std::find(std::begin(chromaProfiles), std::end(chromaProfiles), profile) != std::end(chromaProfiles)) {
    if (sps.ue() == 3) sps.bits(1);  // separate colour planes
    sps.skipUe(2);                   // bit depths
    sps.bits(1);                     // lossless bypass
    if (sps.bits(1)) return std::nullopt;
  }
  sps.skipUe();  // frame number length
  const uint32_t orderType = sps.ue();
  if (orderType == 0) {
    sps.skipUe();
  } else if (orderType == 1) {
    sps.bits(1);
    sps.skipUe(2);
    const uint32_t cycle = sps.ue();
    if (cycle > 255) return std::nullopt;
    sps.skipUe(int(cycle));
  }
  sps.skipUe();  // reference frames
  sps.bits(1);
  sps.skipUe(2);                                        // width, height
  if (!sps.bits(1)) sps.bits(1);                        // frame and field coding
  sps.bits(1);                                          // direct 8x8 inference
  if (sps.bits(1)) sps.skipUe(4);                       // cropping
  if (!sps.bits(1)) return std::nullopt;                // no usability information
  if (sps.bits(1) && sps.bits(8) == 255) sps.bits(32);  // aspect ratio
  if (sps.bits(1)) sps.bits(1);                         // overscan
  SignalType signal;
  signal.start = sps.position();
  if (sps.bits(1)) {
    sps.bits(3);  // video format
    signal.fullRange = sps.bits(1);
    if (sps.bits(1)) sps.bits(24);  // primaries, transfer, matrix
  }
  signal.end = sps.position();
  if (!sps.ok()) return std::nullopt;
  return signal;
}

// The sequence parameter set as a decoder reads it: without emulation prevention, its
// video signal type reduced to the picture's range.
QByteArray decodingPartOfSequenceParameterSet(const QByteArray& nal) {
  const QByteArray payload = withoutEmulationPrevention(nal);
  BitReader reader(payload);
  const auto signal = signalTypeOf(reader);
  if (!signal) return payload;
  QByteArray kept;
  uint8_t byte = 0;
  int filled = 0;
  const auto keep = [&](bool bit) {
    byte = uint8_t(byte << 1) | bit;
    if (++filled == 8) kept.append(char(byte)), byte = 0, filled = 0;
  };
  for (qsizetype at = 0; at < signal->start; ++at) keep(reader.bit(at));
  keep(signal->fullRange);
  // Up to the stop bit: the zeros after it only align what came before to whole bytes.
  qsizetype end = reader.bitCount();
  while (end > signal->end && !reader.bit(end - 1)) --end;
  for (qsizetype at = signal->end; at < end; ++at) keep(reader.bit(at));
  if (filled) kept.append(char(byte << (8 - filled)));
  return kept;
}

// An MP4-style H.264 configuration record with the colour description of each of its
// sequence parameter sets left out; the bytes as they are when they are no such record.
QByteArray decodingPartOfH264Configuration(const QByteArray& record) {
  if (record.size() < 6 || record[0] != 1) return record;
  QByteArray kept = record.left(6);
  qsizetype at = 6;
  const int sequenceSets = record[5] & 0x1f;
  for (int i = 0; i < sequenceSets; ++i) {
    if (at + 2 > record.size()) return record;
    const qsizetype length = (uint8_t(record[at]) << 8) | uint8_t(record[at + 1]);
    if (at + 2 + length > record.size()) return record;
    const QByteArray set = decodingPartOfSequenceParameterSet(record.mid(at + 2, length));
    kept.append(QByteArray::number(set.size())).append(':').append(set);
    at += 2 + length;
  }
  return kept.append(record.mid(at));
}

}  // namespace

QByteArray decoderSetupOf(const AVCodecParameters& parameters) {
  QByteArray setup = QByteArray::number(parameters.codec_id) + ' ' + QByteArray::number(parameters.width) + 'x' +
                     QByteArray::number(parameters.height) + ' ' + QByteArray::number(parameters.sample_rate) + ' ' +
                     QByteArray::number(parameters.ch_layout.nb_channels) + ' ';
  if (!parameters.extradata) return setup;
  const QByteArray extra(reinterpret_cast<const char*>(parameters.extradata), parameters.extradata_size);
  return setup.append(parameters.codec_id == AV_CODEC_ID_H264 ? decodingPartOfH264Configuration(extra) : extra);
}

}  // namespace platform::media
