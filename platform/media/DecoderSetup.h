#pragma once

#include <QByteArray>

struct AVCodecParameters;

namespace platform::media {

// What decoding a stream depends on: its codec, picture or sound shape and the codec's
// set-up bytes. Two streams with the same set-up decode alike, so the packets of one may
// follow the other's. Of an H.264 sequence parameter set's video signal type only the
// range counts: its video format and colour description only label the decoded pictures.
QByteArray decoderSetupOf(const AVCodecParameters& parameters);

}  // namespace platform::media
