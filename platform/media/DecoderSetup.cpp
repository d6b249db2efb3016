#include "platform/media/DecoderSetup.h"

#include "platform/media/H264SequenceParameterSet.h"
#include "platform/media/RbspBitReader.h"

extern "C" {
#include <libavcodec/codec_par.h>
}

#include <optional>

namespace platform::media {

namespace {

// Where a sequence parameter set tells its video signal type: the bits [start, end) of its
// presence flag, video format, range and colour description, and the range they give.
struct SignalType {
  qsizetype start = 0;
  qsizetype end = 0;
  bool fullRange = false;
};

// None when the set has no usability information or cannot be read.
std::optional<SignalType> signalTypeOf(RbspBitReader& sps) {
  H264SequenceParameterSet set;
  if (!set.read(sps)) return std::nullopt;
  if (!set.frameMbsOnly) sps.bits(1);                   // adaptive frame and field coding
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
  const QByteArray payload = rbspOf(nal);
  RbspBitReader reader(payload);
  const auto signal = signalTypeOf(reader);
  QByteArray kept = nal.left(1);  // the header
  if (!signal) return kept + payload;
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
