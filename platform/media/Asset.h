#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace platform::media {

enum class MediaType { Audio, Video, Other };

// One track of a media file as its container describes it.
struct AssetTrack {
  int trackId = 0;  // counts from 1 in container order
  MediaType mediaType = MediaType::Other;
  QString codecName;
  MediaTime duration = MediaTime::invalid();  // audio: in frames at the track's own rate
  long long bitRate = 0;                      // bits per second; 0 when unknown
  double sampleRate = 0;                      // audio only
  int channelCount = 0;                       // audio only
  MediaTimeRange timeRange;                   // where the track lies on the file's timeline
  QSizeF naturalSize;                         // video only: the picture as stored, in pixels
  // Video only: turns the stored picture upright for display and keeps it in view
  // (the transformed picture starts at the origin).
  QTransform preferredTransform;
  double nominalFrameRate = 0;  // video only: frames per second; 0 when unknown
  // Video only: the colour description the stream is tagged with; empty fields where it says none.
  ColorAttachments colorAttachments;
};

// A media file opened for its description: duration, overall bit rate and tracks.
class Asset {
 public:
  // Null with `error` filled when the file is missing or not a media file.
  static std::shared_ptr<Asset> open(const QString& path, foundation::Error* error);
  // Whether the file opens as media and holds every sample it lists: a fetched file
  // is what was asked for, not an error page or an answer cut short.
  static bool opensWhole(const QString& path);

  const QString& path() const { return path_; }
  const MediaTime& duration() const { return duration_; }
  // The file's overall data rate in bits per second; 0 when unknown.
  long long bitRate() const { return bitRate_; }
  const std::vector<AssetTrack>& tracks() const { return tracks_; }
  // False when the container lists samples past the end of the file: a file cut
  // short, whose head still reads as a whole one's.
  bool holdsAllItsSamples() const { return holdsAllItsSamples_; }
  std::vector<AssetTrack> tracksWithMediaType(MediaType type) const;

 private:
  QString path_;
  MediaTime duration_ = MediaTime::invalid();
  long long bitRate_ = 0;
  std::vector<AssetTrack> tracks_;
  bool holdsAllItsSamples_ = true;
};

}  // namespace platform::media