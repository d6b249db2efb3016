/*
 * Creates the preview screen's subviews once and places them from the current bounds on each
 * layout pass. Layout is a single column: a running y starts at the top margin and grows by each
 * row's height plus its gap, so changing one height moves everything below it. Only the labels,
 * slider and waveform strip stretch with the width; the other pieces keep fixed sizes. The loading
 * overlay stands outside the column and is centred on the whole view.
 */
#include "studio/songs/SBMusicPreviewSongView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/songs/SBMusicScrubberHeader.h"

using namespace platform::ui;

namespace {
constexpr double previewSongViewMargin = 16;
constexpr double previewSongViewArtworkSide = 160;
constexpr double previewSongViewLabelHeight = 20;
constexpr double previewSongViewPlaySide = 44;
constexpr QSizeF previewSongViewTrimButtonSize{130, 32};
constexpr QSizeF previewSongViewSeekMarkerSize{4, 80};
}  // namespace

SBMusicPreviewSongView::SBMusicPreviewSongView(const QRectF& frame)
    : View(frame),
      albumArtImageView_(std::make_shared<ImageView>()),
      songLabel_(std::make_shared<Label>()),
      artistLabel_(std::make_shared<Label>()),
      albumLabel_(std::make_shared<Label>()),
      playButton_(std::make_shared<Button>()),
      currentTimeLabel_(std::make_shared<Label>()),
      remainingTimeLabel_(std::make_shared<Label>()),
      timeSlider_(std::make_shared<Slider>()),
      musicScrubberView_(std::make_shared<SBMusicScrubberHeader>()),
      seekMarker_(std::make_shared<View>()),
      setStartButton_(std::make_shared<Button>()),
      setEndButton_(std::make_shared<Button>()),
      progressView_(std::make_shared<SBVocalyneProgressView>()) {
  albumArtImageView_->setContentMode(ContentMode::ScaleAspectFit);
  albumArtImageView_->setUserInteractionEnabled(true);
  progressView_->setHidden(true);
  // The order of this list is the stacking order. The playhead line has to come after the waveform
  // strip to be drawn over it, and the loading overlay comes last so that it covers the rest.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           albumArtImageView_, songLabel_, artistLabel_, albumLabel_, playButton_, currentTimeLabel_,
           remainingTimeLabel_, timeSlider_, musicScrubberView_, seekMarker_, setStartButton_, setEndButton_,
           progressView_}) {
    addSubview(view);
  }
}

SBMusicPreviewSongView::~SBMusicPreviewSongView() = default;

void SBMusicPreviewSongView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  const double margin = previewSongViewMargin;
  double y = margin;
  albumArtImageView_->setFrame(
      QRectF((width - previewSongViewArtworkSide) / 2, y, previewSongViewArtworkSide, previewSongViewArtworkSide));
  // From here gaps are half a margin within a group: the artwork ends at 176 and the title starts
  // at 184.
  y += previewSongViewArtworkSide + margin / 2;
  for (Label* label : {songLabel_.get(), artistLabel_.get(), albumLabel_.get()}) {
    label->setFrame(QRectF(margin, y, width - 2 * margin, previewSongViewLabelHeight));
    y += previewSongViewLabelHeight;
  }
  y += margin / 2;
  playButton_->setFrame(
      QRectF((width - previewSongViewPlaySide) / 2, y, previewSongViewPlaySide, previewSongViewPlaySide));
  y += previewSongViewPlaySide + margin / 2;
  // The two time labels share the inner width without a gap. At width 320 each gets 144, the first
  // from 16 to 160 and the second from 160 to 304.
  const double half = (width - 2 * margin) / 2;
  currentTimeLabel_->setFrame(QRectF(margin, y, half, previewSongViewLabelHeight));
  remainingTimeLabel_->setFrame(QRectF(margin + half, y, half, previewSongViewLabelHeight));
  y += previewSongViewLabelHeight;
  timeSlider_->setFrame(QRectF(margin, y, width - 2 * margin, previewSongViewLabelHeight));
  y += previewSongViewLabelHeight + margin;
  const double stripHeight = SBMusicScrubberHeader::contentSize.height();
  // The strip ignores the side margins and runs from edge to edge, so its middle is the middle of
  // the view. The playhead line relies on this, because the strip reads its time at its own
  // centre.
  musicScrubberView_->setFrame(QRectF(0, y, width, stripHeight));
  seekMarker_->setFrame(QRectF(QPointF(), previewSongViewSeekMarkerSize));
  // The frame above only gives the line its size; the centre puts it over the strip, whose height
  // may differ from the line's.
  seekMarker_->setCenter(QPointF(width / 2, y + stripHeight / 2));
  y += stripHeight + margin * 2;
  const QSizeF trim = previewSongViewTrimButtonSize;
  setStartButton_->setFrame(QRectF(QPointF(margin, y), trim));
  // Right-aligned by subtracting its own width. At width 320 Start ends at 146 and End begins at
  // 174; the two need a width of at least 292 to stay apart.
  setEndButton_->setFrame(QRectF(QPointF(width - margin - trim.width(), y), trim));
  progressView_->setBounds(QRectF(QPointF(), SBVocalyneProgressView::defaultSize));
  progressView_->setCenter(QPointF(width / 2, bounds().height() / 2));
}
