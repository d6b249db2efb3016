#pragma once

#include <QByteArray>
#include <QString>

#include <map>

struct AVCodecParameters;
struct AVPacket;

namespace platform::media {

// Keeps an H.264 stream joined from pieces encoded apart legal where they meet: two IDR
// pictures in a row must differ in idr_pic_id, and every encode numbers its own from 0, so
// a piece that starts with an IDR may follow one that ended with an IDR of the same
// number. A decoder that finds picture boundaries by the slice headers would take the
// two for one picture. Fed a stream's packets in decoding order (one picture each, its
// NAL units length-prefixed as MP4 and QuickTime store them), it gives such a picture
// another number. Only slices coded with CAVLC can be renumbered (the number's length
// changes and the rest of a CABAC slice's header would have to be read to follow it).
class H264IdrNumbering {
 public:
  // `parameters`: the stream's, with its avcC configuration as extradata.
  explicit H264IdrNumbering(const AVCodecParameters& parameters);

  // Renumbers the packet's picture if it must; false with `why` filled when the packet
  // cannot be read or renumbered.
  bool renumber(AVPacket& packet, QString* why);

 private:
  struct SequenceParameters {
    int log2MaxFrameNum = 4;
    bool separateColourPlanes = false;
    bool frameMbsOnly = true;
  };
  struct PictureParameters {
    int sequence = 0;
    bool cabac = false;
  };
  // Where a slice's idr_pic_id lies in its unescaped payload (after the NAL header byte), in bits.
  struct IdrNumberField {
    std::size_t start = 0;
    std::size_t end = 0;
    unsigned value = 0;
  };

  void readParameterSet(const QByteArray& nal);
  // The number field of an IDR slice; false when its parameter sets are unknown.
  bool idrNumberOf(const QByteArray& payload, IdrNumberField* field, bool* cabac) const;

  int lengthSize_ = 0;  // bytes of each NAL unit's length; 0: not length-prefixed
  std::map<unsigned, SequenceParameters> sequences_;
  std::map<unsigned, PictureParameters> pictures_;
  bool lastWasIdr_ = false;
  unsigned lastIdrNumber_ = 0;
};

}  // namespace platform::media
