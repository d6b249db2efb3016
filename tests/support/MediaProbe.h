#pragma once

// What an outside reader finds in a media file: the `ffprobe` program's view,
// so that tests judge our files by a decoder that is not our own.

#include <QSize>
#include <QString>

#include <vector>

namespace testsupport {

struct ProbedStream {
  QString codecType;  // "video", "audio"
  QString codecName;  // "h264", "aac", ...
  int width = 0;
  int height = 0;
  double frameRate = 0;  // frames per second, from the stream's average rate
  double duration = 0;   // seconds
  long long frameCount = 0;
  int sampleRate = 0;
  int channels = 0;
  QString profile;           // "Main", "LC", ...
  long long bitRate = 0;     // bits per second, the stream's average
  int bitsPerRawSample = 0;  // the coded sample depth, when the codec states one
  // How the picture's colours are to be read ("bt709", "smpte170m", ...); empty when not stated.
  QString colorSpace;
  QString colorPrimaries;
  QString colorTransfer;
};

struct ProbedFile {
  bool readable = false;  // ffprobe opened the file
  double duration = 0;    // seconds, the container's
  std::vector<ProbedStream> streams;
  // The movie header comes before the media data, so playback can start while the file arrives.
  bool movieHeaderFirst = false;

  // Points into `streams`: ask a named probe, never a temporary one.
  const ProbedStream* stream(const QString& codecType) const&;
  const ProbedStream* stream(const QString& codecType) const&& = delete;
};

ProbedFile probeMediaFile(const QString& path);

// The presentation time of every decoded frame of the first video stream, in seconds, in
// display order; empty when the file cannot be read.
std::vector<double> probeFrameTimes(const QString& path);

// Where each packet of the first video stream begins in the file, in bytes, in decoding
// order; empty when the file cannot be read.
std::vector<qint64> probePacketPositions(const QString& path);

// The peak signal-to-noise ratio of each frame of `path` against the frame of `reference`
// shown at the same time, both scaled to `size`, in dB (infinity for equal frames); empty
// when either cannot be read.
std::vector<double> framePsnr(const QString& path, const QString& reference, QSize size);

// The idr_pic_id of each picture of the first H.264 stream in decoding order, read from
// its slice headers; -1 for a picture that is not an IDR picture.
std::vector<int> idrPictureIds(const QString& path);

}  // namespace testsupport
