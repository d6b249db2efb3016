/*
 * Reads the NAL units of each packet, finds the IDR number of its picture and rewrites the packet
 * when the picture just before was an IDR with the same number. The constructor loads the
 * parameter sets of the avcC data and renumber adds those carried in packets; idrNumberOf needs
 * both to know where the number lies. A rewrite works on the bits of the RBSP and then restores
 * the escaping and the length prefixes. The last picture's kind and number carry over between
 * calls, so packets must come in decoding order.
 */
#include "platform/media/H264IdrNumbering.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/RbspBitReader.h"

#include <cstring>
#include <vector>

namespace platform::media {

namespace {

constexpr int idrSlice = 5, nonIdrSlice = 1, sequenceSet = 7, pictureSet = 8;
constexpr uint32_t largestPictureSetId = 255;

// A NAL unit of `header` and the RBSP, emulation prevention bytes put back.
QByteArray escaped(char header, const QByteArray& rbsp) {
  QByteArray out;
  out.reserve(rbsp.size() + rbsp.size() / 64 + 1);
  out.append(header);
  int zeros = 0;
  for (const char c : rbsp) {
    const auto byte = static_cast<unsigned char>(c);
    // Two zeros followed by a byte of 0 to 3 could be taken for a start code or an escape: 00 00
    // 01 becomes 00 00 03 01. The count of zeros starts again after the inserted byte.
    if (zeros >= 2 && byte <= 3) {
      out.append(char(3));
      zeros = 0;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    out.append(c);
  }
  return out;
}

// Collects bits, highest first. Each new byte starts as zero, so only ones need to be set and an
// unfinished last byte is already padded.
class NalBitWriter {
 public:
  void bit(bool value) {
    if (count_ % 8 == 0) bytes_.append(char(0));
    if (value) bytes_[count_ / 8] = char(bytes_[count_ / 8] | (0x80 >> (count_ % 8)));
    ++count_;
  }
  void exponentialGolomb(uint32_t value) {
    // The code is value + 1 in binary after as many zeros as it has digits beyond the first: 4
    // gives 5, 101, written 00101. 64 bits keep the addition from wrapping at the largest value.
    const uint64_t code = uint64_t(value) + 1;
    int length = 0;
    while ((code >> length) > 1) ++length;
    for (int i = 0; i < length; ++i) bit(false);
    for (int i = length; i >= 0; --i) bit((code >> i) & 1);
  }
  // Bits [from, to) of what `source` reads.
  void copy(const RbspBitReader& source, qsizetype from, qsizetype to) {
    for (qsizetype at = from; at < to; ++at) bit(source.bit(at));
  }
  // The stop bit and the zeros up to the next byte.
  QByteArray finished() {
    bit(true);
    return bytes_;
  }

 private:
  QByteArray bytes_;
  qsizetype count_ = 0;
};

// Where the RBSP's stop bit is: the last bit set.
std::optional<qsizetype> stopBitOf(const RbspBitReader& rbsp) {
  // The search runs from the end because zeros may follow the stop bit. Empty or all-zero data has
  // none.
  for (qsizetype at = rbsp.bitCount() - 1; at >= 0; --at) {
    if (rbsp.bit(at)) return at;
  }
  return std::nullopt;
}

QString cutShortSlice() { return QStringLiteral("An H.264 slice header is cut short."); }

}  // namespace

H264IdrNumbering::H264IdrNumbering(const AVCodecParameters& parameters) {
  // avcC: version, profile, compatibility, level, length size, then the sequence and picture sets.
  const QByteArray extradata(reinterpret_cast<const char*>(parameters.extradata), parameters.extradata_size);
  // With any other extradata lengthSize_ stays 0, and renumber then refuses each packet.
  if (extradata.size() < 7 || extradata[0] != 1) return;
  // The two low bits store the size less one: 3 means four-byte lengths.
  lengthSize_ = (extradata[4] & 3) + 1;
  qsizetype at = 5;
  // The count of sequence sets is in the low five bits of its byte; the count of picture sets
  // takes the whole byte.
  for (const int mask : {0x1f, 0xff}) {
    if (at >= extradata.size()) return;
    const int count = static_cast<unsigned char>(extradata[at++]) & mask;
    for (int i = 0; i < count && at + 2 <= extradata.size(); ++i) {
      const int size = static_cast<unsigned char>(extradata[at]) << 8 | static_cast<unsigned char>(extradata[at + 1]);
      at += 2;
      // A set longer than the data left ends the reading; the sets read before it are kept.
      if (size > extradata.size() - at) return;
      readParameterSet(QByteArrayView(extradata).sliced(at, size));
      at += size;
    }
  }
}

void H264IdrNumbering::readParameterSet(QByteArrayView nal) {
  if (nal.isEmpty()) return;
  const QByteArray rbsp = rbspOf(nal);
  RbspBitReader reader(rbsp);
  if ((nal[0] & 0x1f) == pictureSet) {
    const uint32_t id = reader.ue();
    if (!reader.ok() || id > largestPictureSetId) return;
    const uint32_t sequence = reader.ue();
    PictureParameters set;
    set.sequence = int(sequence);
    set.cabac = reader.bits(1);
    const bool readable = reader.ok() && sequence <= uint32_t(H264SequenceParameterSet::largestId);
    // An unreadable set replaces an earlier one of the same id, so a slice that names it fails
    // instead of being read with outdated field lengths.
    pictures_[id] = readable ? std::optional(set) : std::nullopt;
  } else if ((nal[0] & 0x1f) == sequenceSet) {
    H264SequenceParameterSet set;
    const bool readable = set.read(reader);
    // The id is known once read has got past it, even if a later field fails; without an id there
    // is nothing to mark.
    if (set.id >= 0) sequences_[set.id] = readable ? std::optional(set) : std::nullopt;
  }
}

std::optional<H264IdrNumbering::IdrNumberField> H264IdrNumbering::idrNumberOf(const QByteArray& rbsp,
                                                                              QString* why) const {
  const auto fail = [why](const QString& reason) {
    *why = reason;
    return std::nullopt;
  };
  const QString unknownSet = QStringLiteral("An H.264 slice names parameter sets the stream does not hold.");
  const QString unreadableSet = QStringLiteral("An H.264 slice names a parameter set that cannot be read.");
  RbspBitReader reader(rbsp);
  reader.skipUe(2);  // first macroblock, slice type
  const auto picture = pictures_.find(reader.ue());
  if (!reader.ok()) return fail(cutShortSlice());
  if (picture == pictures_.end()) return fail(unknownSet);
  if (!picture->second) return fail(unreadableSet);
  const auto sequence = sequences_.find(picture->second->sequence);
  if (sequence == sequences_.end()) return fail(unknownSet);
  if (!sequence->second) return fail(unreadableSet);
  const H264SequenceParameterSet& set = *sequence->second;
  if (set.separateColourPlanes) reader.bits(2);
  // frame_num has no length of its own in the slice; a wrong sequence set would shift every field
  // after it.
  reader.bits(set.log2MaxFrameNum);
  if (!set.frameMbsOnly && reader.bits(1)) reader.bits(1);  // field picture, bottom field
  IdrNumberField field;
  field.start = reader.position();
  field.value = reader.ue();
  field.end = reader.position();
  field.cabac = picture->second->cabac;
  // One check covers all the reads since the last one, so a position past the end is not returned.
  if (!reader.ok()) return fail(cutShortSlice());
  return field;
}

bool H264IdrNumbering::renumber(AVPacket& packet, QString* why) {
  const auto fail = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (lengthSize_ == 0) return fail(QStringLiteral("The H.264 stream's NAL units are not length-prefixed."));
  struct Nal {
    qsizetype offset, size;
  };
  std::vector<Nal> nals;
  std::optional<IdrNumberField> number;
  bool idr = false;
  const qsizetype packetSize = packet.size;
  for (qsizetype at = 0; packetSize - at >= lengthSize_;) {
    qsizetype size = 0;
    for (int i = 0; i < lengthSize_; ++i) size = size << 8 | packet.data[at + i];
    at += lengthSize_;
    // The size is compared with the bytes left, which cannot overflow. Refusing zero also makes
    // the header byte below readable.
    if (size == 0 || size > packetSize - at) return fail(QStringLiteral("An H.264 packet is cut short."));
    nals.push_back({at, size});
    const QByteArrayView nal(packet.data + at, size);
    const int type = nal[0] & 0x1f;
    // Sets in the packet must be stored before the slices after them are read.
    if (type == sequenceSet || type == pictureSet) readParameterSet(nal);
    // The first slice decides for the whole picture. A non-IDR slice gets an empty field, which
    // only records that a picture was found.
    if ((type == idrSlice || type == nonIdrSlice) && !number) {
      idr = type == idrSlice;
      QString reason;
      number = idr ? idrNumberOf(rbspOf(nal), &reason) : IdrNumberField();
      if (!number) return fail(reason);
    }
    at += size;
  }
  if (!number) return true;  // no picture in this packet
  // The number is compared with the one last written, not the one last read.
  const bool clash = idr && lastWasIdr_ && number->value == lastIdrNumber_;
  lastWasIdr_ = idr;
  if (!clash) {
    lastIdrNumber_ = number->value;
    return true;
  }
  if (number->cabac)
    return fail(QStringLiteral("Two IDR pictures in a row share a number and their slices use CABAC."));
  // Only neighbours must differ, so two numbers are enough. IDR pictures numbered 0, 0, 1 come out
  // as 0, 1, 0: the third clashes with the rewritten second.
  const uint32_t renumbered = number->value == 0 ? 1 : 0;
  lastIdrNumber_ = renumbered;
  // Every slice of the picture gets the new number; the rest of each slice moves with it.
  const qsizetype largestUnit = lengthSize_ == 4 ? INT32_MAX : (qsizetype(1) << (8 * lengthSize_)) - 1;
  QByteArray rewritten;
  for (const Nal& nal : nals) {
    QByteArray unit(reinterpret_cast<const char*>(packet.data + nal.offset), nal.size);
    if ((unit[0] & 0x1f) == idrSlice) {
      const QByteArray rbsp = rbspOf(unit);
      const RbspBitReader reader(rbsp);
      QString reason;
      const auto field = idrNumberOf(rbsp, &reason);
      if (!field) return fail(reason);
      const auto stop = stopBitOf(reader);
      // A stop bit before the end of the number means that the slice has no complete header.
      if (!stop || *stop < field->end) return fail(cutShortSlice());
      NalBitWriter writer;
      writer.copy(reader, 0, field->start);
      writer.exponentialGolomb(renumbered);
      // The old stop bit is left out because finished writes a new one. Going from 0 to 1 turns
      // one bit into three, so what follows is no longer aligned as before and is copied bit by
      // bit.
      writer.copy(reader, field->end, *stop);
      unit = escaped(unit[0], writer.finished());
      if (unit.size() > largestUnit)
        return fail(QStringLiteral("A renumbered H.264 slice outgrows the length its stream can store."));
    }
    for (int i = lengthSize_ - 1; i >= 0; --i) rewritten.append(char((unit.size() >> (8 * i)) & 0xff));
    rewritten.append(unit);
  }
  AVBufferRef* buffer = av_buffer_alloc(rewritten.size() + AV_INPUT_BUFFER_PADDING_SIZE);
  if (!buffer) return fail(QStringLiteral("Out of memory."));
  std::memcpy(buffer->data, rewritten.constData(), rewritten.size());
  // FFmpeg's bit readers may read past the end of the data and need this padding zeroed.
  std::memset(buffer->data + rewritten.size(), 0, AV_INPUT_BUFFER_PADDING_SIZE);
  // The old buffer is released only now: the units were copied from it, and each failure above
  // leaves the packet's data as it was.
  av_buffer_unref(&packet.buf);
  packet.buf = buffer;
  packet.data = buffer->data;
  packet.size = int(rewritten.size());
  return true;
}

}  // namespace platform::media
