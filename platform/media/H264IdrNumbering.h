#pragma once

#include "platform/media/H264SequenceParameterSet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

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
  struct PictureParameters {
    int sequence = 0;
    bool cabac = false;
  };
  // Where an IDR slice's idr_pic_id lies in its RBSP (the unit without its header byte), in bits.
  struct IdrNumberField {
    qsizetype start = 0;
    qsizetype end = 0;
    uint32_t value = 0;
    bool cabac = false;  // the slice's entropy coding
  };

  void readParameterSet(QByteArrayView nal);
  // The number field of the IDR slice whose RBSP is `rbsp`; none, with `why` filled, when
  // the slice names parameter sets that are not held or cannot be read, or is cut short.
  std::optional<IdrNumberField> idrNumberOf(const QByteArray& rbsp, QString* why) const;

  int lengthSize_ = 0;  // bytes of each NAL unit's length; 0: not length-prefixed
  // By id; none where a set of that id came that could not be read.
  std::map<int, std::optional<H264SequenceParameterSet>> sequences_;
  std::map<uint32_t, std::optional<PictureParameters>> pictures_;
  bool lastWasIdr_ = false;
  unsigned lastIdrNumber_ = 0;
};

}  // namespace platform::media
