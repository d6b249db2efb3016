#pragma once

namespace platform::media {

class RbspBitReader;

// What an H.264 sequence parameter set says up to frame_mbs_only_flag: all a slice header
// needs to be read as far as its idr_pic_id.
struct H264SequenceParameterSet {
  // Reads the set from the start of its RBSP through frame_mbs_only_flag, leaving `reader`
  // after it. False when the set is cut short there or a field lies outside the range the
  // syntax allows (a length or count out of range would have its readers loop for long).
  bool read(RbspBitReader& reader);

  static constexpr int largestId = 31;

  // seq_parameter_set_id, 0 to largestId; -1 until it has been read.
  int id = -1;
  bool separateColourPlanes = false;
  // Bits of a slice's frame_num: 4 to 16.
  int log2MaxFrameNum = 4;
  bool frameMbsOnly = true;
};

}  // namespace platform::media
