// The packets of a collaborator's H.264 video as a pass-through copy joins them: its
// configuration record through the decoder set-up and the IDR numbering, then each
// packet, with the sequence and picture sets it carries in band, through the numbering.
// An input is a run of pieces, each a length (16 bits, little-endian; cut to what is
// left) and its bytes: the first the configuration record, every later one a packet.
// A packet the numbering refuses must have a reason.
#include "platform/media/DecoderSetup.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/H264IdrNumbering.h"
#include "tests/fuzz/support/FuzzEnvironment.h"
#include "tests/support/H264Syntax.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<QByteArray> piecesOf(const uint8_t* data, size_t size) {
  std::vector<QByteArray> pieces;
  for (size_t at = 0; at + 2 <= size;) {
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    pieces.push_back(fuzzsupport::bytes(data + at + 2, length));
    at += 2 + length;
  }
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  using namespace platform::media;
  const std::vector<QByteArray> pieces = piecesOf(data, size);
  if (pieces.empty()) return 0;
  const auto parameters = testsupport::h264Parameters(pieces.front());
  decoderSetupOf(*parameters);
  H264IdrNumbering numbering(*parameters);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const ffmpeg::PacketPtr packet(av_packet_alloc());
    if (av_new_packet(packet.get(), int(pieces[i].size())) < 0) break;
    std::memcpy(packet->data, pieces[i].constData(), pieces[i].size());
    QString why;
    if (!numbering.renumber(*packet, &why) && why.isEmpty()) std::abort();
  }
  return 0;
}
