#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace platform::media {

// What an H.264 NAL unit's syntax is read from: the unit (`nal`, its header byte first)
// without the header byte and without its emulation prevention bytes.
QByteArray rbspOf(QByteArrayView nal);

// Reads the bits of an RBSP in order. The bytes come from other people's files, so no
// read leaves them: past the end every bit reads 0 and ok() turns false, as it does for
// a code longer than the syntax allows. A caller reads all it needs, then checks ok()
// once, and bounds every count it takes from the bytes before it loops over it.
class RbspBitReader {
 public:
  // `rbsp` must outlive the reader.
  explicit RbspBitReader(const QByteArray& rbsp) : bytes_(rbsp) {}

  bool ok() const { return !malformed_ && position_ <= bitCount(); }
  // Bits read so far; may pass bitCount() once the reader ran out.
  qsizetype position() const { return position_; }
  qsizetype bitCount() const { return bytes_.size() * 8; }
  // The bit at `at` without moving; false outside the bytes.
  bool bit(qsizetype at) const;

  // The next `count` bits, the first the most significant; `count` from 0 to 32.
  uint32_t bits(int count);
  // An unsigned exponential-Golomb code, ue(v): at most 31 leading zeros.
  uint32_t ue();
  // A signed exponential-Golomb code, se(v).
  int32_t se();
  void skipUe(int count = 1);

 private:
  const QByteArray& bytes_;
  qsizetype position_ = 0;
  bool malformed_ = false;
};

}  // namespace platform::media
