#pragma once

#include "platform/image/Image.h"
#include "studio/common/SBHostServices.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBPendingTake.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBClipAsset;

namespace platform::store {
class PersistentStore;
}

// The record of the one project the studio works on: its grid layout, pixel size,
// length, metronome and loudness data, filters, background, backing-song and
// collaboration data, a recording waiting to be resumed, the composite video and
// poster, and one clip per grid cell. Its store and media live in its own folder.
class SBVocalyneAsset : public SBAsset {
 public:
  // Keys of the recording metadata the record and the start's sweep read (SBPendingTake).
  static inline const QString& videoURLKey = SBPendingTake::videoURLKey;
  static inline const QString& audioURLKey = SBPendingTake::audioURLKey;
  static inline const QString& posterImageKey = SBPendingTake::posterImageKey;
  static inline const QString& spotIDKey = SBPendingTake::spotIDKey;
  static inline const QString& useFasterRecordPathKey = SBPendingTake::useFasterRecordPathKey;
  static inline const QString& durationKey = SBPendingTake::durationKey;
  // Aspect classes answered by `aspectRatio`.
  enum AspectClass { AspectSquare = 1, AspectPortrait = 4, AspectWide = 7 };
  static constexpr double gridBorder = 10;

  // What the record needs to know of a video file; the media layer provides it.
  struct VideoTrack {
    QSizeF naturalSize;
    QTransform preferredTransform;
  };
  class VideoInspector {
   public:
    virtual ~VideoInspector() = default;
    // The video tracks of a file in container order; empty when it has none or cannot be read.
    virtual QList<VideoTrack> videoTracks(const QUrl& video) = 0;
    virtual double duration(const QUrl& video) = 0;
    // The frame shown at `seconds`, decoded exactly there; null when it cannot be decoded.
    virtual platform::image::Image frameAt(const QUrl& video, double seconds) = 0;
  };
  // Renders one clip's audio with its effects, as SBHostServices' clip audio renderer.
  using AudioRenderCompletion = SBHostServices::AudioRenderCompletion;
  // Progress of long work, on the main thread: fractions below 1, then 1 once at the end.
  using ProgressCompletion = std::function<void(double progress)>;
  // (location, 1) when downloaded, (none, 1) on failure, (none, fraction) before.
  using DownloadCompletion = std::function<void(const std::optional<QUrl>& location, double progress)>;
  // (project, 1) when rebuilt, (none, 1) on failure, (none, fraction) before.
  using AssetCompletion = std::function<void(const std::shared_ptr<SBVocalyneAsset>& project, double progress)>;
  // (metadata, 1) when written, (none, 1) on failure, (none, fraction) before.
  using MetadataCompletion = std::function<void(const std::optional<QVariantMap>& metadata, double progress)>;

  static void setVideoInspector(std::shared_ptr<VideoInspector> inspector);
  static std::shared_ptr<VideoInspector> videoInspector();

  // Creation, the working project, stores.
  static std::shared_ptr<SBVocalyneAsset> vocalyneAssetWithGrid(const QVariantMap& grid,
                                                                platform::foundation::Error* error = nullptr);
  // A new project record with a new identifier, assigned to a store of its own in
  // its own folder; none, with `error`, when that store cannot be made.
  static std::shared_ptr<SBVocalyneAsset> insertNewProject(platform::foundation::Error* error = nullptr);
  static std::shared_ptr<SBVocalyneAsset> workingVocalyneAsset();
  static void discardExistingProject();
  static void loadMedia(const std::function<void()>& completion = {});
  static QSizeF videoDimension();
  platform::store::PersistentStore* persistentStore(platform::foundation::Error* error = nullptr);
  void discard() override;

  // Stored values.
  QString identifier() const;
  void setIdentifier(const QString& identifier);
  QString frameID() const;
  void setFrameID(const QString& frameID);
  QUrl sonbrixURL() const;
  void setSonbrixURL(const QUrl& url);
  // Empty when the stored size is not one a project can have.
  QSizeF dimension() const;
  void setDimension(QSizeF dimension);
  // False, with `error`, when a stored size is there but is not one a project can have.
  bool hasPossibleDimension(platform::foundation::Error* error) const;
  int ratio() const;
  void setRatio(int ratio);
  double duration() const;
  void setDuration(double seconds);
  double originalDuration() const;
  void setOriginalDuration(double seconds);
  double recordedDuration() const;
  quint32 filterType() const;
  void setFilterType(quint32 type);
  quint32 filterTypePerm() const;
  void setFilterTypePerm(quint32 type);
  bool hasPermanentFilter() const;
  QString backgroundColor() const;
  void setBackgroundColor(const QString& background);
  QVariantMap sonbrixmusic() const;
  void setSonbrixmusic(const QVariantMap& music);
  bool gridFilledNotified() const;
  void setGridFilledNotified(bool notified);

  QVariantMap metronomeMeta() const;
  void setMetronomeMeta(const QVariantMap& meta);
  qint64 metronomeBPM() const;
  void setMetronomeBPM(qint64 bpm);
  qint64 metronomeSignature() const;
  void setMetronomeSignature(qint64 signature);
  bool applyReplayGain() const;
  void setApplyReplayGain(bool apply);
  float replayGain() const;
  void setReplayGain(double gain);
  float replayPeak() const;
  void setReplayPeak(double peak);

  QVariantMap collaborationMeta();
  void setCollaborationMeta(const QVariantMap& meta);

  // An interrupted recording.
  bool hasUnfinishedRecording() const;
  std::optional<QVariantMap> recordingMetadata() const;
  void setRecordingMetadata(const std::optional<QVariantMap>& metadata);
  void getUnfinishedRecordingMetadata(std::function<void(const std::optional<QVariantMap>&)> completion);

  // Files.
  QUrl projectURL() const;
  QUrl generateNewVideoURL() const;
  QUrl videoURL() const;
  void setVideoURL(const QUrl& url);
  platform::image::Image posterImage() const;
  void setPosterImage(const platform::image::Image& image);
  QUrl blackVideo() const;

  // Clips and cells.
  QList<std::shared_ptr<SBClipAsset>> clips() const;
  void addClip(const std::shared_ptr<SBClipAsset>& clip);
  QList<std::shared_ptr<SBClipAsset>> sortedClips() const;
  QList<std::shared_ptr<SBClipAsset>> recordedClipAssets() const;
  std::shared_ptr<SBClipAsset> clipAssetAtIndex(int index) const;
  std::shared_ptr<SBClipAsset> clipAssetWithFrame(const QRectF& frame) const;
  std::shared_ptr<SBClipAsset> clipAssetAtPoint(QPointF point, QSizeF dimension) const;
  QList<QRectF> gridRects() const;
  QList<QRectF> emptyGridRectsWithOnlyGridForClipAsset(const std::shared_ptr<SBClipAsset>& clip) const;
  bool isSingleGrid() const;

  // Layout and output.
  std::optional<QVariantMap> frameGrid() const;
  bool isCustomFrame() const;
  bool isShapeCustomFrame() const;
  int aspectRatio() const;
  bool is1080p() const;
  bool canOutput1080p() const;

  // Images drawn from the record.
  platform::image::Image colorTintImage() const;
  platform::image::Image colorTintImageForCilpAsset(const std::shared_ptr<SBClipAsset>& clip) const;
  platform::image::Image backgroundImage() const;
  platform::image::Image customFrameOverlayImage() const;
  platform::image::Image customFrameOverlayImageForExport() const;
  platform::image::Image customFrameOverlayImageWithFilterType(int filterType) const;
  platform::image::Image customFrameOverlayImageWithFilterType(int filterType, bool exportImage) const;
  platform::image::Image filteredPosterImage() const;
  platform::image::Image filteredPosterImageForExport() const;
  void recordedWithBlackScreen(std::function<void(bool)> completion) const;
  // Style patterns: names the app ships as images, beginning with the prefix.
  static inline const QString stylePatternPrefix = QStringLiteral("stylePack");
  static bool isStylePatternName(const QString& name);

  // Reference frames of the collaboration exchange: the ratio type of an aspect
  // class, and the pixel size rectangles travel in for a ratio type.
  static int ratioForAspectClass(int aspectClass);
  static QSizeF referenceSizeForRatio(int ratio);

  // The collaboration exchange. Nothing happens without a completion.
  // A file longer than `maximumBytes` fails the download and is removed.
  static void downloadFileAtURL(const QUrl& url, const QUrl& location, DownloadCompletion completion,
                                qint64 maximumBytes = collaborationVideoMaximumBytes);
  static constexpr qint64 collaborationVideoMaximumBytes = qint64(1024) * 1024 * 1024;
  // Downloads the posted project's video ("videoURL" of `metadata`) and audio data,
  // and rebuilds it as a new project; a failure leaves no trace of the new project.
  static void vocalyneAssetFromMetadata(const QVariantMap& metadata, const std::optional<QVariantMap>& collabMetaData,
                                        const QUrl& audioDataURL, AssetCompletion completion);
  // The project's metadata, and its clips' audio one after another in `destination`.
  void generateVocalyneMedataAndAudioClipsToURL(const QUrl& destination, MetadataCompletion completion);

  // Project audio, on the main thread.
  void applyAudioChangesWithCompletion(ProgressCompletion completion);
  // Renders the items last first; each item ends with one report of 1, rendered or not.
  void renderAudioFiles(QList<QVariantMap> items, ProgressCompletion completion);
  // Brings every recorded clip's stereo file up to date, then applies audio changes; 1 once at the end.
  void validateAudioClips(ProgressCompletion completion);
  // Converts the metronome loop and backing song to the recording sample rate, then
  // validates the working project's clips.
  static void adjustAudioToSampleRateChange(std::function<void()> completion);
  bool usesPanningAudioEffect() const;
  bool usesPitchAudioEffect() const;
  bool usesEchoAudioEffect() const;
  bool usesReverbhAudioEffect() const;
  bool usesChipmunkAudioEffect() const;
  bool usesDarkVaderAudioEffect() const;
  bool usesRobotAudioEffect() const;
  bool usedAudioEQ() const;
  bool usedNoiseGate() const;
  bool usedProcessorEQ() const;

 private:
  // What other subsystems lend the record, installed when they are wired.
  struct Services {
    std::shared_ptr<VideoInspector> videoInspector;
  };
  static Services& services();

  void setMetronomeValue(const QString& key, const QVariant& value);
  QVariantMap renderItem(SBClipAsset& clip) const;
  void takeRenderedAudio(const QVariantMap& result, const QUrl& rendered);
  void validateEachClip(QList<std::shared_ptr<SBClipAsset>> remaining, ProgressCompletion completion);
  QVariantMap collaborationClipDictionary(SBClipAsset& clip, double scale, const QString& userId) const;
  platform::image::Image tintImageWithColors(const QList<QColor>& colors) const;
  platform::image::Image filteredPoster() const;
};
