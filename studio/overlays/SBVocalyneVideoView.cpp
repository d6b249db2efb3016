/*
 * Shows the working project as cells over a poster with a watermark on top, and passes edits and
 * renders on to the objects that do the work. Set-up builds the cells and the watermark; after
 * that, touches on the watermark open an editing frame and are forwarded to it. Takes and trims go
 * through a merge object tied to the current project, and renders go through the one renderer of
 * this view, with the watermark image added where a render takes one. The project is looked up
 * again in each call, so set-up must come first only for cells and watermark.
 */
#include "studio/overlays/SBVocalyneVideoView.h"

#include "platform/foundation/Localization.h"
#include "platform/media/ExportSession.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBResizeEditingFrame.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/render/SBRenderError.h"

#include <algorithm>
#include <typeinfo>

namespace {
QString videoViewLocalized(const char* key) {
  return platform::foundation::Localization::localizedString(QString::fromUtf8(key));
}

// Without a project the list is empty, which makes every count below come out as zero.
QList<std::shared_ptr<SBClipAsset>> sortedClips() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->sortedClips() : QList<std::shared_ptr<SBClipAsset>>();
}

// A cell counts as recorded by its audio URL alone; its video is not looked at.
bool hasAudio(const std::shared_ptr<SBClipAsset>& clip) { return !clip->audioURL().isEmpty(); }
}  // namespace

SBVocalyneVideoView::SBVocalyneVideoView(const QRectF& frame) : View(frame) {
  setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
  layer().setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
}

// The poster is the contents of this view's own layer, so it lies behind the cells. Without a
// project a null image takes the place of the old poster.
void SBVocalyneVideoView::showPoster() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  layer().setContents(project ? project->filteredPosterImage().uprightBitmap() : QImage());
}

// The view's frame is reset to the origin at the project's dimension, and the cells are laid out
// in that same size, so a frame given to the constructor does not survive set-up.
void SBVocalyneVideoView::setupFrameWithDictionary(const QVariantMap& grid) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const QSizeF dimension = videoStoredSize();
  SBFrameFactory factory(dimension);
  setFrame({QPointF(), dimension});
  const QList<QRectF> cells = factory.generateFrames(grid, gridBorder);
  showPoster();
  for (qsizetype i = 0; i < cells.size(); ++i) {
    auto cell = std::make_shared<SBRecordedVideoView>(cells[i]);
    // Cell and clip are matched by index, so the order of the generated frames decides which clip
    // a cell shows. Without a project each cell gets a null asset.
    cell->setVideoAsset(project ? project->clipAssetAtIndex(int(i)) : nullptr);
    // Spoken positions count from one: the first of four cells is announced with 1 and 4.
    cell->setAccessibilityLabel(QStringLiteral("%1 %2, %3, %4")
                                    .arg(videoViewLocalized("Spot"))
                                    .arg(i + 1)
                                    .arg(videoViewLocalized("out of"))
                                    .arg(cells.size()));
    cell->updateThumbnailDisplay();
    addSubview(cell);
  }
  // Added after the cells, so that it is drawn above them. The watermark is created even when it
  // is switched off; watermarkOn is asked separately.
  watermarkView_ = std::make_shared<SBWatermark>();
  watermarkView_->setHostView(weak_from_this());
  watermarkView_->setVideoSize(dimension);
  watermarkView_->decodeSBAsset();
  layer().addSublayer(watermarkView_);
  // A shaped cell's "+" goes where its shape has room, into the watermark's corner too;
  // a rectangle's stays centred, its round picture clear of the corner.
  if (!watermarkView_->watermarkOn() || !grid.value(QString::fromLatin1(SBGridKey::isCustom)).toBool()) return;
  // The watermark's frame is in this view's coordinates and each cell wants it in its own, hence
  // the shift by the cell's origin: a watermark at (110, 230) lies at (10, 30) for a cell at (100,
  // 200).
  for (const auto& subview : subviews()) {
    if (auto* cell = dynamic_cast<SBRecordedVideoView*>(subview.get()))
      cell->keepAddMediaPictureClearOf(watermarkView_->frame().translated(-cell->frame().topLeft()));
  }
}

void SBVocalyneVideoView::updateBackgroundImageForFilter(qint32) { showPoster(); }

// The poster is redrawn after the colour is stored, since showPoster reads its image from the
// project.
void SBVocalyneVideoView::updateBackgroundColor(const QString& colour) {
  if (const auto project = SBVocalyneAsset::workingVocalyneAsset()) project->setBackgroundColor(colour);
  showPoster();
}

QSizeF SBVocalyneVideoView::videoStoredSize() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->dimension() : QSizeF();
}

QString SBVocalyneVideoView::videoBackgroundColor() const {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->backgroundColor() : QString();
}

QString SBVocalyneVideoView::frameIdentifier() const {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->frameID() : QString();
}

// The exact type test leaves out subclasses of the cell view as well as unrelated subviews, and it
// is what makes the static cast valid.
std::vector<std::shared_ptr<SBRecordedVideoView>> SBVocalyneVideoView::spotGrids() const {
  std::vector<std::shared_ptr<SBRecordedVideoView>> cells;
  for (const auto& subview : subviews()) {
    const platform::ui::View& view = *subview;
    if (typeid(view) == typeid(SBRecordedVideoView)) {
      cells.push_back(std::static_pointer_cast<SBRecordedVideoView>(subview));
    }
  }
  return cells;
}

bool SBVocalyneVideoView::hasAtLeastOneClipRecorded() const { return currentNumberOfClipsRecorded() > 0; }

int SBVocalyneVideoView::currentNumberOfClipsRecorded() const {
  const auto clips = sortedClips();
  return int(std::count_if(clips.begin(), clips.end(), hasAudio));
}

// Derived from the other two counts: six cells with two recorded give four empty ones.
int SBVocalyneVideoView::currentNumberOfClipsEmpty() const {
  return currentNumberOfSpots() - currentNumberOfClipsRecorded();
}

int SBVocalyneVideoView::currentNumberOfSpots() const { return int(sortedClips().size()); }

// Works as a one-time signal, not a plain query: a true answer sets the project's flag, and later
// calls return false while that flag is set. Call it only where the announcement is really made.
bool SBVocalyneVideoView::hasAllGridsFilled() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project || project->gridFilledNotified()) return false;
  const auto clips = project->sortedClips();
  // A project without cells has nothing filled to announce.
  if (clips.isEmpty() || !std::all_of(clips.begin(), clips.end(), hasAudio)) return false;
  project->setGridFilledNotified(true);
  return true;
}

// Does nothing before set-up or while this view has no superview, because the editing frame is
// placed in the superview, beside this view and not inside it.
void SBVocalyneVideoView::setWatermarkEditMode() {
  View* host = superview();
  if (!watermarkView_ || !host) return;
  // The margin is added on each side, so a converted box of 200 by 50 becomes 232 by 82.
  const QRectF box = convertRect(watermarkView_->bounds(), host)
                         .adjusted(-editingFrameMargin, -editingFrameMargin, editingFrameMargin, editingFrameMargin);
  auto frame = std::make_shared<SBResizeEditingFrame>(box);
  // The box supplies the size; the place comes from here, where the frame is centred on the
  // watermark's position converted to the superview.
  frame->setCenter(convertPoint(watermarkView_->position(), host));
  frame->setCurrentEditingLayer(watermarkView_);
  host->addSubview(frame);
}

// Closing is left to the watermark, and only when it has an editing frame, so calling this with no
// edit in progress changes nothing.
void SBVocalyneVideoView::removeAllEditingViews() {
  if (watermarkView_ && watermarkView_->editingFrame()) watermarkView_->editingItemLayerHandleEditingComplete();
}

std::optional<QPointF> SBVocalyneVideoView::touchOnWatermark(const platform::ui::Touch& touch) const {
  if (!watermarkView_) return std::nullopt;
  const QPointF location = touch.locationIn(*this);
  // The hit test runs in the watermark's own coordinates, so a turned watermark is hit by its real
  // outline and not by the upright box around it. The value returned is still the point in this
  // view.
  const QPointF inWatermark = watermarkView_->transformToParent().inverted().map(location);
  if (!watermarkView_->bounds().contains(inWatermark)) return std::nullopt;
  return location;
}

// Editing starts only in watermark mode, with the watermark switched on and the touch inside it.
void SBVocalyneVideoView::touchesBegan(const platform::ui::Touch& touch) {
  if (!watermarkMode_ || !watermarkView_ || !watermarkView_->watermarkOn()) return;
  const auto location = touchOnWatermark(touch);
  if (!location) return;
  // The editing frame goes up before the touch is forwarded, since the later touch handlers act
  // only when the watermark has one.
  setWatermarkEditMode();
  watermarkView_->editingItemLayerTouchBeganWithPoint(*location);
}

void SBVocalyneVideoView::touchesMoved(const platform::ui::Touch& touch) {
  if (!watermarkView_ || !watermarkView_->editingFrame()) return;
  if (const auto location = touchOnWatermark(touch)) watermarkView_->editingItemLayerTouchMovedWithPoint(*location);
}

void SBVocalyneVideoView::touchesCancelled(const platform::ui::Touch& touch) {
  if (!watermarkView_ || !watermarkView_->editingFrame()) return;
  if (touchOnWatermark(touch)) watermarkView_->editingItemLayerTouchesCancelled();
}

void SBVocalyneVideoView::touchesEnded(const platform::ui::Touch& touch) {
  if (!watermarkView_) return;
  const auto frame = watermarkView_->editingFrame();
  if (!frame) return;
  if (touchOnWatermark(touch)) watermarkView_->editingItemLayerTouchesEnded();
  // Refreshed after the end of the touch has been handled, so that the elements describe the final
  // place and size. This also happens when the finger lifts outside the watermark.
  frame->setAccessibilityElements(frame->accessibilityEditingFramePointsElements());
}

std::shared_ptr<SBVocalyneAssetMerge> SBVocalyneVideoView::merge() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return nullptr;
  // Compared by project identity: calls for the same project share one merge object, and a change
  // of working project replaces it at the next call.
  if (!merge_ || merge_->project() != project) merge_ = SBVocalyneAssetMerge::create(project);
  return merge_;
}

// Without a completion no work is started at all. Without a project the completion runs before
// this call returns, with progress 1.0 to mark the end.
void SBVocalyneVideoView::applyRecordingMetadata(const QVariantMap& metadata,
                                                 SBVocalyneAssetMerge::MergeCompletion completion) {
  if (!completion) return;
  if (const auto running = merge()) return running->applyRecordingMetadata(metadata, std::move(completion));
  const auto error = renderError();
  completion(error, SBVocalyneAssetMerge::mergeErrorMessage(error), 1.0);
}

void SBVocalyneVideoView::discardRecordingMetadata(const QVariantMap& metadata) {
  SBVocalyneAssetMerge::discardRecordingMetadata(metadata);
}

void SBVocalyneVideoView::trimVideo(const QUrl& video, const platform::media::MediaTimeRange& timeRange,
                                    SBVocalyneAssetMerge::VideoTrimCompletion completion) {
  if (!completion) return;
  if (const auto running = merge()) return running->trimVideo(video, timeRange, std::move(completion));
  // Both results are left empty and the error tells the caller why.
  completion({}, {}, renderError());
}

void SBVocalyneVideoView::trimAudio(const QUrl& audio, const platform::media::MediaTimeRange& timeRange,
                                    SBVocalyneAssetMerge::AudioTrimCompletion completion) {
  if (!completion) return;
  if (const auto running = merge()) return running->trimAudio(audio, timeRange, std::move(completion));
  // The caller gets its own audio URL back and no second result, so it can go on with the
  // untrimmed audio.
  completion(audio, std::nullopt);
}

void SBVocalyneVideoView::renderFilteredVideo(const QUrl& video, const std::shared_ptr<SBClipAsset>& clip,
                                              SBVocalyneAssetMerge::FilteredVideoCompletion completion) {
  if (!completion) return;
  if (const auto running = merge()) return running->renderFilteredVideo(video, clip, std::move(completion));
  // Reports the end with progress 1.0 and empty results, so a caller waiting for the end is not
  // left hanging.
  completion({}, {}, 1.0);
}

// The image is made from the watermark as it is at this call, so edits should be finished before a
// render starts.
std::optional<platform::image::LazyImage> SBVocalyneVideoView::watermarkForRender(bool wanted) const {
  if (!wanted || !watermarkView_ || !watermarkView_->hasCustomizedWatermark()) return std::nullopt;
  return watermarkView_->textImage(1);
}

// The shorter overload and the Sonbrix render both end here, so the watermark choice for them is
// made in one place.
void SBVocalyneVideoView::renderVideoAtURL(const QUrl& output, bool renderWatermark, const std::optional<QUrl>& source,
                                           ThumbnailCompletion completion) {
  renderer_->renderVideoAtURL(output, watermarkForRender(renderWatermark), source, std::move(completion));
}

void SBVocalyneVideoView::renderVideoAtURL(const QUrl& output, ThumbnailCompletion completion) {
  renderVideoAtURL(output, true, std::nullopt, std::move(completion));
}

void SBVocalyneVideoView::renderSonbrixVideoAtURL(const QUrl& output, const QUrl& source,
                                                  ThumbnailCompletion completion) {
  renderVideoAtURL(output, true, source, std::move(completion));
}

void SBVocalyneVideoView::renderHDVideoAtURL(const QUrl& output, const QString& preset, ProgressCompletion completion) {
  renderer_->renderHDVideoAtURL(output, preset, watermarkForRender(true), std::move(completion));
}

void SBVocalyneVideoView::renderHDVideoAtURL(const QUrl& output, ProgressCompletion completion) {
  renderHDVideoAtURL(output, platform::media::ExportPreset::preset1280x720, std::move(completion));
}

void SBVocalyneVideoView::render1080pVideoAtURL(const QUrl& output, ProgressCompletion completion) {
  renderHDVideoAtURL(output, platform::media::ExportPreset::preset1920x1080, std::move(completion));
}

// Starts from a file that is already rendered and passes no watermark to the renderer; the same
// holds for renderIGVideoAtURL.
void SBVocalyneVideoView::renderHDVideoAtURLFromRenderVideoURL(const QUrl& output, const QUrl& rendered,
                                                               ProgressCompletion completion) {
  renderer_->renderHDVideoAtURLFromRenderVideoURL(output, rendered, std::move(completion));
}

void SBVocalyneVideoView::renderIGVideoAtURL(const QUrl& output, const QUrl& source, ThumbnailCompletion completion) {
  renderer_->renderIGVideoAtURL(output, source, std::move(completion));
}

void SBVocalyneVideoView::renderAudioToURL(const QUrl& output, bool lossless, ProgressCompletion completion) {
  renderer_->renderAudioToURL(output, lossless, std::move(completion));
}

void SBVocalyneVideoView::renderMultiTrackAudioToURL(const QUrl& output, ProgressCompletion completion) {
  renderer_->renderMultiTrackAudioToURL(output, std::move(completion));
}

void SBVocalyneVideoView::renderVideoToURL(const QUrl& output, const std::optional<QUrl>& source, const QUrl& audioData,
                                           PostCompletion completion) {
  renderer_->renderVideoToURL(output, source, audioData, watermarkForRender(true), std::move(completion));
}

// The returned view holds the reference to the renderer doing the work, which is why it has to be
// kept.
std::shared_ptr<SBVocalyneVideoView> SBVocalyneVideoView::renderVideoToURL(const QUrl& output, const QUrl& audioData,
                                                                           PostCompletion completion) {
  if (!completion) return nullptr;
  auto view = std::make_shared<SBVocalyneVideoView>();
  view->renderVideoToURL(output, std::nullopt, audioData, std::move(completion));
  return view;
}

// Needs no view, as the renderer's function is called on the class and not on this view's
// renderer.
void SBVocalyneVideoView::applyAudioChangesWithCompletion(std::function<void(double progress)> completion) {
  SBVocalyneRenderer::applyAudioChangesWithCompletion(std::move(completion));
}
