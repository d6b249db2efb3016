#pragma once

#include "platform/ui/views/View.h"
#include "studio/recording/SBCameraProjectVideo.h"
#include "studio/render/SBVocalyneAssetMerge.h"
#include "studio/render/SBVocalyneRenderer.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class SBClipAsset;
class SBRecordedVideoView;
class SBVideoExportSession;
class SBWatermark;

// The on-screen view of the working project's composite grid video: one cell view
// per grid cell over the filtered poster, and the watermark layer above them. It is
// the one entry point for changing and rendering the composite: it owns the take
// merge of the working project and the renderer, and hands its watermark to every
// video render that may show it. It keeps no copy of the project: every call reads
// the working project as it is then, and answers as for an empty project when there
// is none. Main thread only.
class SBVocalyneVideoView : public platform::ui::View, public SBCameraProjectVideo {
 public:
  using ThumbnailCompletion = SBVocalyneRenderer::ThumbnailCompletion;
  using ProgressCompletion = SBVocalyneRenderer::ProgressCompletion;
  using PostCompletion = SBVocalyneRenderer::PostCompletion;

  // The space between cells, in points.
  static constexpr double gridBorder = 10;
  // How far the watermark's editing frame reaches beyond it, in points.
  static constexpr double editingFrameMargin = 16;

  explicit SBVocalyneVideoView(const QRectF& frame = {});

  // Builds the cells from the project's grid description and creates the watermark.
  // Called once: a second call adds a second set.
  void setupFrameWithDictionary(const QVariantMap& grid);
  // The filter type is not read: the project's stored filter decides the poster.
  void updateBackgroundImageForFilter(qint32 filterType);
  // Stores the "r:g:b:a" colour string on the project and redraws the poster.
  void updateBackgroundColor(const QString& colour);

  // The project's dimension, in points; empty without a project.
  static QSizeF videoStoredSize();
  QSizeF videoSize() const override { return videoStoredSize(); }
  QString videoBackgroundColor() const;
  QString frameIdentifier() const;
  // The direct subviews that are exactly cells, in cell order.
  std::vector<std::shared_ptr<SBRecordedVideoView>> spotGrids() const;

  bool hasAtLeastOneClipRecorded() const;
  int currentNumberOfClipsRecorded() const override;
  int currentNumberOfClipsEmpty() const override;
  int currentNumberOfSpots() const override;
  // YES once per project: at the first call after every cell of a project with clips
  // holds a take. The answer is remembered with the project.
  bool hasAllGridsFilled();

  // Watermark editing. Null until set-up.
  const std::shared_ptr<SBWatermark>& watermarkView() const { return watermarkView_; }
  bool watermarkMode() const { return watermarkMode_; }
  void setWatermarkMode(bool mode) { watermarkMode_ = mode; }
  // Puts the resize and rotate frame around the watermark, on top of this view in
  // its superview.
  void setWatermarkEditMode();
  void removeAllEditingViews();

  // The take merge, as SBVocalyneAssetMerge does it for the working project. Without
  // one a merge ends at once with the render error and the trims hand back nothing new.
  void applyRecordingMetadata(const QVariantMap& metadata, SBVocalyneAssetMerge::MergeCompletion completion);
  static void discardRecordingMetadata(const QVariantMap& metadata);
  void discardRecording(const QVariantMap& metadata) override { discardRecordingMetadata(metadata); }
  void trimVideo(const QUrl& video, const platform::media::MediaTimeRange& timeRange,
                 SBVocalyneAssetMerge::VideoTrimCompletion completion);
  void trimAudio(const QUrl& audio, const platform::media::MediaTimeRange& timeRange,
                 SBVocalyneAssetMerge::AudioTrimCompletion completion);
  void renderFilteredVideo(const QUrl& video, const std::shared_ptr<SBClipAsset>& clip,
                           SBVocalyneAssetMerge::FilteredVideoCompletion completion);

  // The renders, as SBVocalyneRenderer does them. The watermark is drawn where it sits
  // on this view when it shows anything: in the shareable render when `renderWatermark`
  // is set, in the preset renders always. A view that was never set up has none.
  void renderVideoAtURL(const QUrl& output, bool renderWatermark, const std::optional<QUrl>& source,
                        ThumbnailCompletion completion);
  void renderVideoAtURL(const QUrl& output, ThumbnailCompletion completion);
  void renderSonbrixVideoAtURL(const QUrl& output, const QUrl& source, ThumbnailCompletion completion);
  void renderHDVideoAtURL(const QUrl& output, const QString& preset, ProgressCompletion completion);
  // The "720p Video": 720 pixels on the shorter side whatever the project's shape (1280x720,
  // 720x720, 720x900), the size the share grid's re-encode of its share video makes too.
  void renderHDVideoAtURL(const QUrl& output, ProgressCompletion completion);
  void render1080pVideoAtURL(const QUrl& output, ProgressCompletion completion);
  void renderHDVideoAtURLFromRenderVideoURL(const QUrl& output, const QUrl& rendered, ProgressCompletion completion);
  void renderIGVideoAtURL(const QUrl& output, const QUrl& source, ThumbnailCompletion completion);
  void cancelRenderVideo() { renderer_->cancelRenderVideo(); }
  // The running render; null when none runs.
  const std::shared_ptr<SBVideoExportSession>& exportSession() const { return renderer_->exportSession(); }
  void renderAudioToURL(const QUrl& output, bool lossless, ProgressCompletion completion);
  void renderMultiTrackAudioToURL(const QUrl& output, ProgressCompletion completion);
  // The post package with the shareable render (watermark flag set).
  void renderVideoToURL(const QUrl& output, const std::optional<QUrl>& source, const QUrl& audioData,
                        PostCompletion completion);
  // The same for a project with no view on screen: a fresh view, never set up and so
  // without a watermark, which the caller keeps until the completion has run; null
  // without a completion.
  static std::shared_ptr<SBVocalyneVideoView> renderVideoToURL(const QUrl& output, const QUrl& audioData,
                                                               PostCompletion completion);
  static void applyAudioChangesWithCompletion(std::function<void(double progress)> completion);

  void touchesBegan(const platform::ui::Touch& touch) override;
  void touchesMoved(const platform::ui::Touch& touch) override;
  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch& touch) override;

 private:
  // The touch's location in this view when it lies inside the watermark; none otherwise.
  std::optional<QPointF> touchOnWatermark(const platform::ui::Touch& touch) const;
  void showPoster();
  // The merge of the working project, made afresh when the working project changed; null without one.
  std::shared_ptr<SBVocalyneAssetMerge> merge();
  // The watermark as the renders draw it; none when not wanted, not set up or showing nothing.
  std::optional<platform::image::LazyImage> watermarkForRender(bool wanted) const;

  bool watermarkMode_ = false;
  std::shared_ptr<SBWatermark> watermarkView_;
  std::shared_ptr<SBVocalyneAssetMerge> merge_;
  std::shared_ptr<SBVocalyneRenderer> renderer_ = SBVocalyneRenderer::create();
};
