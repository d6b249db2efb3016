/*
 * Builds a song row whose labels, thumbnail, progress bar and spinner are made once and then
 * filled through the accessors. Colours are set for both the normal and the selected state up
 * front, so selecting a row needs no code here. Layout works outward from the vertical middle of
 * the content view, with the text placed relative to the thumbnail's right edge.
 */
#include "studio/songs/SBMusicResultCell.h"

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ProgressView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/songs/SBMusicImageView.h"

using platform::ui::Label;
using platform::ui::View;

namespace {

constexpr double margin = 8;
constexpr double labelHeight = 21;

// Gives both text lines one style, with white as the highlighted colour so they stay readable on
// the blue selected background.
std::shared_ptr<Label> songLabel(const platform::ui::Font& font) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(sbMusicTextColor());
  label->setHighlightedTextColor(Qt::white);
  return label;
}

std::shared_ptr<View> plainView(const QColor& colour) {
  auto view = std::make_shared<View>();
  view->setBackgroundColor(colour);
  return view;
}

}  // namespace

SBMusicResultCell::SBMusicResultCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier),
      thumbImageView_(std::make_shared<SBMusicImageView>(QRectF(0, 0, thumbnailSide, thumbnailSide))),
      songTitleLabel_(songLabel(sbMediumCustomFontWithSize(16))),
      songDetailLabel_(songLabel(sbRegularCustomFontWithSize(12))),
      songDownloadActivity_(std::make_shared<platform::ui::ActivityIndicatorView>()),
      progressView_(std::make_shared<platform::ui::ProgressView>()) {
  setBackgroundColor(sbMusicDarkBackgroundColor());
  songDetailLabel_->setAdjustsFontSizeToFitWidth(true);
  // A long detail line shrinks before it is cut off, to 10/14 of its size at the least: about 8.6
  // points from 12.
  songDetailLabel_->setMinimumScaleFactor(10.0 / 14.0);
  songDownloadActivity_->setColor(Qt::white);
  songDownloadActivity_->setHidesWhenStopped(true);
  // The spinner stays installed as the accessory for the life of the cell; hiding when stopped is
  // what leaves an idle row's right side empty.
  setAccessoryView(songDownloadActivity_);
  contentView().addSubview(thumbImageView_);
  contentView().addSubview(songTitleLabel_);
  contentView().addSubview(songDetailLabel_);
  setBackgroundView(plainView(sbMusicDarkBackgroundColor()));
  setSelectedBackgroundView(plainView(sbMusicBlueColor()));
  progressView_->setProgressTintColor(sbMusicBlueColor());
  progressView_->setTrackTintColor(sbMusicDarkBackgroundColor());
  progressView_->setHidden(true);
  contentView().addSubview(progressView_);
}

// The label is built from the texts as they are at the time of the call, so call this after
// filling the row, and again when a reused row gets another song. The two labels stop being
// elements themselves, otherwise they would be read separately from the row.
void SBMusicResultCell::applyAccessiblityOptions() {
  setIsAccessibilityElement(true);
  songTitleLabel_->setIsAccessibilityElement(false);
  songDetailLabel_->setIsAccessibilityElement(false);
  if (!songTitleLabel_->text().isEmpty() && !songDetailLabel_->text().isEmpty()) {
    setAccessibilityLabel(songTitleLabel_->text() + QStringLiteral(", ") + songDetailLabel_->text());
  }
}

void SBMusicResultCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF content = contentView().bounds();
  const double middle = content.height() / 2;
  // Uses the row's full width rather than the content view's, and keeps the bar's own height.
  progressView_->setFrame(QRectF(0, 0, bounds().width(), progressView_->frame().height()));
  thumbImageView_->setFrame(QRectF(margin, middle - thumbnailSide / 2, thumbnailSide, thumbnailSide));
  const double right = thumbImageView_->frame().right();
  // With a content height of 60 the thumbnail spans 5 to 55, the title 12 to 33 and the detail 30
  // to 51. The thumbnail's right edge is 58, so text starts at 66 and runs to the content view's
  // edge.
  songTitleLabel_->setFrame(QRectF(right + margin, middle - 18, content.width() - margin - right, labelHeight));
  songDetailLabel_->setFrame(QRectF(right + margin, middle, content.width() - margin - right, labelHeight));
}

QString SBMusicResultCell::displayedText() const { return songTitleLabel_->text(); }
