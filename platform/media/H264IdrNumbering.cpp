#include "platform/media/H264IdrNumbering.h"

#include "platform/media/FfmpegSupport.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::media {

namespace {

constexpr int idrSlice = 5, nonIdrSlice = 1, sequenceSet = 7, pictureSet = 8;

// The payload of a NAL unit without its header byte and emulation prevention bytes.
QByteArray unescaped(const char* data, int size) {
  QByteArray out;
  out.reserve(size);
  int zeros = 0;
  for (int i = 1; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    out.append(char(byte));
  }
  return out;
}

// A NAL unit of `header` and the payload, emulation prevention bytes put back.
QByteArray escaped(char header, const QByteArray& payload) {
  QByteArray out;
  out.reserve(payload.size() + payload.size() / 64 + 1);
  out.append(header);
  int zeros = 0;
  for (const char c : payload) {
    const auto byte = static_cast<unsigned char>(c);
    if (zeros >= 2 && byte <= 3) {
      out.append(char(3));
      zeros = 0;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    out.append(c);
  }
  return out;
}

class NalBitReader {
 public:
  explicit NalBitReader(const QByteArray& bytes) : bytes_(bytes) {}
  std::size_t position() const { return position_; }
  bool overrun() const { return position_ > std::size_t(bytes_.size()) * 8; }
  unsigned bit() {
    const std::size_t at = position_++;
    if (at >= std::size_t(bytes_.size()) * 8) return 0;
    return (static_cast<unsigned char>(bytes_[int(at / 8)]) >> (7 - at % 8)) & 1;
  }
  unsigned bits(int count) {
    unsigned value = 0;
    while (count-- > 0) value = value << 1 | bit();
    return value;
  }
  unsigned exponentialGolomb() {
    int zeros = 0;
    while (!bit() && !overrun() && zeros < 32) ++zeros;
    return zeros >= 32 ? 0 : (1u << zeros) - 1 + bits(zeros);
  }
  int signedExponentialGolomb() {
    const unsigned code = exponentialGolomb();
    return code & 1 ? int((code + 1) / 2) : -int(code / 2);
  }

 private:
  const QByteArray& bytes_;
  std::size_t position_ = 0;
};

class NalBitWriter {
 public:
  void bit(unsigned value) {
    if (count_ % 8 == 0) bytes_.append(char(0));
    if (value) bytes_[int(count_ / 8)] = char(bytes_[int(count_ / 8)] | (0x80 >> (count_ % 8)));
    ++count_;
  }
  void exponentialGolomb(unsigned value) {
    const unsigned code = value + 1;
    int length = 0;
    while ((code >> length) > 1) ++length;
    for (int i = 0; i < length; ++i) bit(0);
    for (int i = length; i >= 0; --i) bit((code >> i) & 1);
  }
  // Bits [from, to) of `source`.
  void copy(const QByteArray& source, std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; ++at)
      bit((static_cast<unsigned char>(source[int(at / 8)]) >> (7 - at % 8)) & 1);
  }
  // The stop bit and the zeros up to the next byte.
  QByteArray finished() {
    bit(1);
    return bytes_;
  }

 private:
  QByteArray bytes_;
  std::size_t count_ = 0;
};

void skipScalingList(NalBitReader& reader, int size) {
  int last = 8, next = 8;
  for (int j = 0; j < size; ++j) {
    if (next != 0) next = (last + reader.signedExponentialGolomb() + 256) % 256;
    last = next == 0 ? last : next;
  }
}

// Where the RBSP's stop bit is: the last bit set.
std::optional<std::size_t> stopBitOf(const QByteArray& payload) {
  for (int i = payload.size() - 1; i >= 0; --i) {
    const auto byte = static_cast<unsigned char>(payload[i]);
    if (!byte) continue;
    int bit = 7;
    while (!((byte >> (7 - bit)) & 1)) --bit;
    return std::size_t(i) * 8 + bit;
  }
  return std::nullopt;
}

}  // namespace

H264IdrNumbering::H264IdrNumbering(const AVCodecParameters& parameters) {
  // avcC: version, profile, compatibility, level, length size, then the sequence and picture sets.
  const QByteArray extradata(reinterpret_cast<const char*>(parameters.extradata), parameters.extradata_size);
  if (extradata.size() < 7 || extradata[0] != 1) return;
  lengthSize_ = (extradata[4] & 3) + 1;
  int at = 5;
  for (const int mask : {0x1f, 0xff}) {
    if (at >= extradata.size()) return;
    const int count = static_cast<unsigned char>(extradata[at++]) & mask;
    for (int i = 0; i < count && at + 2 <= extradata.size(); ++i) {
      const int size = static_cast<unsigned char>(extradata[at]) << 8 | static_cast<unsigned char>(extradata[at + 1]);
      at += 2;
      if (at + size > extradata.size()) return;
      readParameterSet(extradata.mid(at, size));
      at += size;
    }
  }
}

void H264IdrNumbering::readParameterSet(const QByteArray& nal) {
  if (nal.isEmpty()) return;
  const QByteArray payload = unescaped(nal.constData(), nal.size());
  NalBitReader reader(payload);
  if ((nal[0] & 0x1f) == pictureSet) {
    const unsigned id = reader.exponentialGolomb();
    PictureParameters set;
    set.sequence = int(reader.exponentialGolomb());
    set.cabac = reader.bit();
    if (!reader.overrun()) pictures_[id] = set;
    return;
  }
  if ((nal[0] & 0x1f) != sequenceSet) return;
  const unsigned profile = reader.bits(8);
  reader.bits(16);  // constraint flags and level
  const unsigned id = reader.exponentialGolomb();
  SequenceParameters set;
  static constexpr unsigned highProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
  if (std::find(std::begin(highProfiles), std::end(highProfiles), profile) != std::end(highProfiles)) {
    const unsigned chromaFormat = reader.exponentialGolomb();
    if (chromaFormat == 3) set.separateColourPlanes = reader.bit();
    reader.exponentialGolomb();  // bit depths
    reader.exponentialGolomb();
    reader.bit();
    if (reader.bit()) {
      for (int i = 0; i < (chromaFormat != 3 ? 8 : 12); ++i) {
        if (reader.bit()) skipScalingList(reader, i < 6 ? 16 : 64);
      }
    }
  }
  set.log2MaxFrameNum = int(reader.exponentialGolomb()) + 4;
  const unsigned orderType = reader.exponentialGolomb();
  if (orderType == 0) {
    reader.exponentialGolomb();
  } else if (orderType == 1) {
    reader.bit();
    reader.signedExponentialGolomb();
    reader.signedExponentialGolomb();
    for (unsigned i = reader.exponentialGolomb(); i > 0 && !reader.overrun(); --i) reader.signedExponentialGolomb();
  }
  reader.exponentialGolomb();  // reference frames
  reader.bit();
  reader.exponentialGolomb();  // picture size
  reader.exponentialGolomb();
  set.frameMbsOnly = reader.bit();
  if (!reader.overrun()) sequences_[id] = set;
}

bool H264IdrNumbering::idrNumberOf(const QByteArray& payload, IdrNumberField* field, bool* cabac) const {
  NalBitReader reader(payload);
  reader.exponentialGolomb();  // first macroblock
  reader.exponentialGolomb();  // slice type
  const auto picture = pictures_.find(reader.exponentialGolomb());
  if (picture == pictures_.end()) return false;
  const auto sequence = sequences_.find(unsigned(picture->second.sequence));
  if (sequence == sequences_.end()) return false;
  if (sequence->second.separateColourPlanes) reader.bits(2);
  reader.bits(sequence->second.log2MaxFrameNum);
  if (!sequence->second.frameMbsOnly && reader.bit()) reader.bit();
  field->start = reader.position();
  field->value = reader.exponentialGolomb();
  field->end = reader.position();
  *cabac = picture->second.cabac;
  return !reader.overrun();
}

bool H264IdrNumbering::renumber(AVPacket& packet, QString* why) {
  const auto fail = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (lengthSize_ == 0) return fail(QStringLiteral("The H.264 stream's NAL units are not length-prefixed."));
  struct Nal {
    int offset, size;
  };
  std::vector<Nal> nals;
  std::optional<IdrNumberField> number;
  bool idr = false, cabac = false;
  for (int at = 0; at + lengthSize_ <= packet.size;) {
    int size = 0;
    for (int i = 0; i < lengthSize_; ++i) size = size << 8 | packet.data[at + i];
    at += lengthSize_;
    if (size <= 0 || at + size > packet.size) return fail(QStringLiteral("An H.264 packet is cut short."));
    nals.push_back({at, size});
    const char* nal = reinterpret_cast<const char*>(packet.data + at);
    const int type = nal[0] & 0x1f;
    if (type == sequenceSet || type == pictureSet) readParameterSet(QByteArray(nal, size));
    if ((type == idrSlice || type == nonIdrSlice) && !number) {
      idr = type == idrSlice;
      IdrNumberField field;
      if (idr && !idrNumberOf(unescaped(nal, size), &field, &cabac))
        return fail(QStringLiteral("An H.264 slice names parameter sets the stream does not hold."));
      number = field;
    }
    at += size;
  }
  if (!number) return true;  // no picture in this packet
  const bool clash = idr && lastWasIdr_ && number->value == lastIdrNumber_;
  lastWasIdr_ = idr;
  if (!clash) {
    lastIdrNumber_ = number->value;
    return true;
  }
  if (cabac) return fail(QStringLiteral("Two IDR pictures in a row share a number and their slices use CABAC."));
  const unsigned renumbered = number->value == 0 ? 1 : 0;
  lastIdrNumber_ = renumbered;
  // Every slice of the picture gets the new number; the rest of each slice moves with it.
  QByteArray rewritten;
  for (const Nal& nal : nals) {
    const char* data = reinterpret_cast<const char*>(packet.data + nal.offset);
    QByteArray unit(data, nal.size);
    if ((data[0] & 0x1f) == idrSlice) {
      const QByteArray payload = unescaped(data, nal.size);
      IdrNumberField field;
      const auto stop = stopBitOf(payload);
      if (!idrNumberOf(payload, &field, &cabac) || !stop || *stop < field.end)
        return fail(QStringLiteral("An H.264 slice header cannot be read."));
      NalBitWriter writer;
      writer.copy(payload, 0, field.start);
      writer.exponentialGolomb(renumbered);
      writer.copy(payload, field.end, *stop);
      unit = escaped(data[0], writer.finished());
    }
    for (int i = lengthSize_ - 1; i >= 0; --i) rewritten.append(char((unit.size() >> (8 * i)) & 0xff));
    rewritten.append(unit);
  }
  AVBufferRef* buffer = av_buffer_alloc(rewritten.size() + AV_INPUT_BUFFER_PADDING_SIZE);
  if (!buffer) return fail(QStringLiteral("Out of memory."));
  std::memcpy(buffer->data, rewritten.constData(), rewritten.size());
  std::memset(buffer->data + rewritten.size(), 0, AV_INPUT_BUFFER_PADDING_SIZE);
  av_buffer_unref(&packet.buf);
  packet.buf = buffer;
  packet.data = buffer->data;
  packet.size = int(rewritten.size());
  return true;
}

}  // namespace platform::media
