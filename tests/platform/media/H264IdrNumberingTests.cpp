#include "platform/media/FfmpegSupport.h"
#include "platform/media/H264IdrNumbering.h"
#include "tests/support/H264Syntax.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using platform::media::H264IdrNumbering;
using testsupport::lengthPrefixed;
using testsupport::RbspWriter;
namespace ffmpeg = platform::media::ffmpeg;

namespace {

constexpr uint8_t sequenceSetHeader = 0x67, pictureSetHeader = 0x68, idrSliceHeader = 0x65, delimiterHeader = 0x09;

// A baseline sequence parameter set of 64x64 pictures.
QByteArray sequenceSet(uint64_t log2MaxFrameNumMinus4 = 0) {
  return RbspWriter()
      .u(8, 66)
      .u(16, 30)
      .ue(0)
      .ue(log2MaxFrameNumMinus4)
      .ue(2)  // picture order count type
      .ue(1)  // reference frames
      .u(1, 0)
      .ue(3)
      .ue(3)
      .u(1, 1)  // frames only
      .u(3, 4)  // direct 8x8 inference, no cropping, no usability information
      .nal(sequenceSetHeader);
}

QByteArray accessUnitDelimiter() { return RbspWriter().u(3, 7).nal(delimiterHeader); }

QByteArray pictureSet(uint64_t sequence = 0) {
  return RbspWriter().ue(0).ue(sequence).u(1, 0).u(4, 0).nal(pictureSetHeader);
}

// The header of an IDR slice of 64x64 pictures then `bytes` bytes of what follows it.
QByteArray idrSlice(uint64_t number, int bytes = 2, uint64_t pictureSetId = 0) {
  RbspWriter slice;
  slice.ue(0).ue(7).ue(pictureSetId).u(4, 0).ue(number);
  for (int i = 0; i < bytes; ++i) slice.u(8, 0xa5);
  return slice.nal(idrSliceHeader);
}

struct Stream {
  explicit Stream(int lengthSize)
      : parameters(testsupport::h264Parameters(testsupport::avcConfiguration(lengthSize, sequenceSet(), pictureSet()))),
        numbering(*parameters) {}

  // Renumbers `bytes` as a packet; what it became, or none with `why` filled.
  std::optional<QByteArray> renumber(const QByteArray& bytes, QString* why) {
    const ffmpeg::PacketPtr packet(av_packet_alloc());
    if (av_new_packet(packet.get(), int(bytes.size())) < 0) return std::nullopt;
    std::memcpy(packet->data, bytes.constData(), bytes.size());
    if (!numbering.renumber(*packet, why)) return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
  }

  testsupport::CodecParametersPtr parameters;
  H264IdrNumbering numbering;
};

}  // namespace

// A picture that follows one of the same idr_pic_id gets another, and the rest of each of
// its slices moves along unchanged.
TEST(H264IdrNumberingTest, AnIdrPictureAfterOneOfTheSameNumberTakesAnother) {
  Stream stream(4);
  QString why;
  const QByteArray first = lengthPrefixed(4, {idrSlice(0)});
  EXPECT_EQ(stream.renumber(first, &why), first) << why.toStdString();
  EXPECT_EQ(stream.renumber(lengthPrefixed(4, {accessUnitDelimiter(), idrSlice(0), idrSlice(0)}), &why),
            lengthPrefixed(4, {accessUnitDelimiter(), idrSlice(1), idrSlice(1)}))
      << why.toStdString();
  EXPECT_EQ(stream.renumber(lengthPrefixed(4, {idrSlice(1)}), &why), lengthPrefixed(4, {idrSlice(0)}))
      << "the number given is the one the next picture must differ from";
  const QByteArray ownNumber = lengthPrefixed(4, {idrSlice(7)});
  EXPECT_EQ(stream.renumber(ownNumber, &why), ownNumber) << "a number of its own stays";
}

// Packets from another person's file: every fault is found inside the packet and named.
TEST(H264IdrNumberingTest, DamagedPacketsAndParameterSetsFailWithTheirFault) {
  const QByteArray cutShort = QByteArrayLiteral("An H.264 packet is cut short.");
  const QByteArray unknownSet = QByteArrayLiteral("An H.264 slice names parameter sets the stream does not hold.");
  const QByteArray unreadableSet = QByteArrayLiteral("An H.264 slice names a parameter set that cannot be read.");
  const QByteArray sliceCutShort = QByteArrayLiteral("An H.264 slice header is cut short.");
  // One byte of RBSP: the first macroblock and its stop bit, the slice type missing.
  const QByteArray idrWithoutType = RbspWriter().ue(0).nal(idrSliceHeader);
  const struct {
    const char* name;
    int lengthSize;
    QByteArray packet;
    QByteArray why;
  } cases[] = {
      {"a unit's length of 0x7fffffff after a first unit", 4,
       lengthPrefixed(4, {accessUnitDelimiter()}) + QByteArray("\x7f\xff\xff\xff\x65\x88\x84", 7), cutShort},
      {"a unit's length of 0xffffffff", 4, QByteArray("\xff\xff\xff\xff\x65\x88\x84", 7), cutShort},
      {"a unit's length one past the packet", 2, lengthPrefixed(2, {idrSlice(0)}).chopped(1), cutShort},
      {"a unit of no bytes", 4, QByteArray(4, 0) + lengthPrefixed(4, {idrSlice(0)}), cutShort},
      {"frame_num of 2^31 bits from an in-band set", 4,
       lengthPrefixed(4, {sequenceSet(0x7ffffffb), pictureSet(), idrSlice(0)}), unreadableSet},
      {"frame_num of 17 bits", 4, lengthPrefixed(4, {sequenceSet(13), pictureSet(), idrSlice(0)}), unreadableSet},
      {"a picture set naming sequence set 32", 4, lengthPrefixed(4, {pictureSet(32), idrSlice(0)}), unreadableSet},
      {"a picture set naming a sequence set not sent", 4, lengthPrefixed(4, {pictureSet(3), idrSlice(0)}), unknownSet},
      {"a slice naming a picture set not sent", 4, lengthPrefixed(4, {idrSlice(0, 2, 5)}), unknownSet},
      {"a slice header ending before its type", 4, lengthPrefixed(4, {idrWithoutType}), sliceCutShort},
      {"a slice header ending before its idr_pic_id", 4,
       lengthPrefixed(4, {RbspWriter().ue(0).ue(7).ue(0).nal(idrSliceHeader)}), sliceCutShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stream stream(c.lengthSize);
    QString why;
    EXPECT_FALSE(stream.renumber(c.packet, &why));
    EXPECT_EQ(why.toStdString(), c.why.toStdString());
  }
}

// A slice that grows by its new number must still fit the length field its stream stores.
TEST(H264IdrNumberingTest, ARenumberedSliceThatOutgrowsItsLengthFieldFails) {
  Stream stream(1);
  QString why;
  // A header byte, then 14 bits of slice header (the number 0 in one of them), 252 bytes and
  // the stop bit: one bit short of 255 bytes. The number 1 takes three bits.
  const QByteArray full = idrSlice(0, 252);
  ASSERT_EQ(full.size(), 255);
  ASSERT_TRUE(stream.renumber(lengthPrefixed(1, {full}), &why)) << why.toStdString();
  EXPECT_FALSE(stream.renumber(lengthPrefixed(1, {full}), &why));
  EXPECT_EQ(why, QStringLiteral("A renumbered H.264 slice outgrows the length its stream can store."));
}
