/*
 * Strips a NAL unit to its payload and decodes fixed-length and exponential-Golomb codes from it,
 * with each bit fetched through the range-checked `bit`.
 */
#include "platform/media/RbspBitReader.h"

namespace platform::media {

QByteArray rbspOf(QByteArrayView nal) {
  QByteArray rbsp;
  rbsp.reserve(nal.size());
  int zeros = 0;
  for (qsizetype i = 1; i < nal.size(); ++i) {
    const char byte = nal[i];
    // The bytes 00 00 03 01 become 00 00 01; the zero count restarts after the dropped byte.
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    rbsp.append(byte);
  }
  return rbsp;
}

bool RbspBitReader::bit(qsizetype at) const {
  return at >= 0 && at < bitCount() && (static_cast<uint8_t>(bytes_[at / 8]) >> (7 - at % 8)) & 1;
}

uint32_t RbspBitReader::bits(int count) {
  if (count < 0 || count > 32) {
    malformed_ = true;
    return 0;
  }
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 1) | bit(position_++);
  return value;
}

uint32_t RbspBitReader::ue() {
  int zeros = 0;
  while (position_ < bitCount() && !bit(position_) && zeros < 32) ++position_, ++zeros;
  ++position_;
  if (zeros >= 32) {
    malformed_ = true;
    return 0;
  }
  // For 00101, two zeros give 3 and the last two bits add 1, so the value is 4.
  return ((1u << zeros) - 1) + bits(zeros);
}

int32_t RbspBitReader::se() {
  const uint32_t code = ue();
  // Codes 1, 2, 3, 4 become 1, -1, 2, -2.
  return code & 1 ? int32_t((code + 1) / 2) : -int32_t(code / 2);
}

void RbspBitReader::skipUe(int count) {
  for (int i = 0; i < count; ++i) ue();
}

}  // namespace platform::media
