/*
 * Parses a sequence parameter set field by field, since most fields have variable length and the
 * wanted ones can be reached only through those before them. Values that are not needed are read
 * and dropped, and the helpers step over the scaling lists. Range checks come before the values
 * steer a loop or a length; running out of data is settled by the reader's state at the end.
 */
#include "platform/media/H264SequenceParameterSet.h"

#include "platform/media/RbspBitReader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform::media {

namespace {

// The largest values the syntax allows.
constexpr uint32_t largestChromaFormat = 3, largestBitDepthAbove8 = 6, largestLog2Above4 = 12, largestOrderType = 2,
                   largestOrderCycle = 255;

// The profiles whose sets say their chroma format, bit depths and scaling lists.
bool describesChroma(uint32_t profile) {
  static constexpr uint32_t profiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
  return std::find(std::begin(profiles), std::end(profiles), profile) != std::end(profiles);
}

bool skipScalingList(RbspBitReader& reader, int size) {
  int last = 8, next = 8;
  // A next value of 0 ends the coded deltas early: a first delta of -8 gives (8 - 8 + 256) % 256 =
  // 0, and nothing more is read for this list.
  for (int j = 0; j < size && next != 0; ++j) {
    const int32_t delta = reader.se();
    if (delta < -128 || delta > 127) return false;
    next = (last + delta + 256) % 256;
    last = next == 0 ? last : next;
  }
  return true;
}

bool skipScalingMatrix(RbspBitReader& reader, uint32_t chromaFormat) {
  // The first six lists have 16 entries, the others 64; 4:4:4 has four more of the large ones.
  // Each has a flag for its presence.
  for (int i = 0; i < (chromaFormat != 3 ? 8 : 12); ++i) {
    if (reader.bits(1) && !skipScalingList(reader, i < 6 ? 16 : 64)) return false;
  }
  return true;
}

}  // namespace

bool H264SequenceParameterSet::read(RbspBitReader& reader) {
  const uint32_t profile = reader.bits(8);
  reader.bits(16);  // constraint flags, level
  const uint32_t setId = reader.ue();
  if (!reader.ok() || setId > uint32_t(largestId)) return false;
  // The id is stored before the other fields are checked, so the caller can tell which set was
  // unreadable.
  id = int(setId);
  if (describesChroma(profile)) {
    const uint32_t chromaFormat = reader.ue();
    if (chromaFormat > largestChromaFormat) return false;
    if (chromaFormat == 3) separateColourPlanes = reader.bits(1);
    if (reader.ue() > largestBitDepthAbove8 || reader.ue() > largestBitDepthAbove8) return false;
    reader.bits(1);  // lossless bypass
    if (reader.bits(1) && !skipScalingMatrix(reader, chromaFormat)) return false;
  }
  const uint32_t frameNumberBits = reader.ue();
  if (frameNumberBits > largestLog2Above4) return false;
  // The stream stores the length less 4, so 0 to 12 gives 4 to 16 bits.
  log2MaxFrameNum = int(frameNumberBits) + 4;
  const uint32_t orderType = reader.ue();
  if (orderType > largestOrderType) return false;
  if (orderType == 0) {
    if (reader.ue() > largestLog2Above4) return false;
  } else if (orderType == 1) {
    reader.bits(1);
    reader.se();
    reader.se();
    const uint32_t cycle = reader.ue();
    if (cycle > largestOrderCycle) return false;
    // The cycle was limited to 255 above, which bounds this loop.
    for (uint32_t i = 0; i < cycle; ++i) reader.se();
  }
  reader.skipUe();  // reference frames
  reader.bits(1);
  reader.skipUe(2);  // width, height
  frameMbsOnly = reader.bits(1);
  return reader.ok();
}

}  // namespace platform::media
