#pragma once

#include "platform/media/FfmpegSupport.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace testsupport {

// Writes an H.264 RBSP field by field and makes it a NAL unit.
class RbspWriter {
 public:
  RbspWriter& u(int count, uint64_t value) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
    return *this;
  }
  RbspWriter& ue(uint64_t value) {
    int length = 0;
    while (((value + 1) >> length) > 1) ++length;
    return u(length, 0).u(length + 1, value + 1);
  }
  RbspWriter& se(int64_t value) { return ue(value > 0 ? uint64_t(2 * value - 1) : uint64_t(-2 * value)); }

  // The unit of `header` and these bits with their stop bit, emulation prevention bytes added.
  QByteArray nal(uint8_t header) const {
    std::vector<bool> bits = bits_;
    bits.push_back(true);
    while (bits.size() % 8) bits.push_back(false);
    QByteArray unit(1, char(header));
    int zeros = 0;
    for (std::size_t at = 0; at < bits.size(); at += 8) {
      uint8_t byte = 0;
      for (std::size_t i = 0; i < 8; ++i) byte = uint8_t(byte << 1 | bits[at + i]);
      if (zeros >= 2 && byte <= 3) unit.append(char(3)), zeros = 0;
      zeros = byte == 0 ? zeros + 1 : 0;
      unit.append(char(byte));
    }
    return unit;
  }

 private:
  std::vector<bool> bits_;
};

// The units, each after its length in `lengthSize` bytes (big-endian), as MP4 stores them.
inline QByteArray lengthPrefixed(int lengthSize, std::initializer_list<QByteArray> nals) {
  QByteArray bytes;
  for (const QByteArray& nal : nals) {
    for (int i = lengthSize - 1; i >= 0; --i) bytes.append(char((nal.size() >> (8 * i)) & 0xff));
    bytes.append(nal);
  }
  return bytes;
}

// An MP4 configuration record (avcC) of one sequence and one picture parameter set whose
// units have lengths of `lengthSize` bytes.
inline QByteArray avcConfiguration(int lengthSize, const QByteArray& sequenceSet, const QByteArray& pictureSet) {
  QByteArray record(1, char(1));
  record.append(sequenceSet.mid(1, 3));  // profile, constraints, level
  record.append(char(0xfc | (lengthSize - 1)));
  record.append(char(0xe1)).append(lengthPrefixed(2, {sequenceSet}));
  record.append(char(1)).append(lengthPrefixed(2, {pictureSet}));
  return record;
}

using CodecParametersPtr =
    std::unique_ptr<AVCodecParameters, platform::media::ffmpeg::Releaser<avcodec_parameters_free>>;

// The parameters of an H.264 stream whose configuration record is `record`.
inline CodecParametersPtr h264Parameters(const QByteArray& record) {
  CodecParametersPtr parameters(avcodec_parameters_alloc());
  parameters->codec_id = AV_CODEC_ID_H264;
  parameters->extradata = static_cast<uint8_t*>(av_mallocz(record.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  parameters->extradata_size = int(record.size());
  std::memcpy(parameters->extradata, record.constData(), record.size());
  return parameters;
}

}  // namespace testsupport
