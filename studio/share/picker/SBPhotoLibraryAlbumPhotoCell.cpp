/*
 * Draws one grid item and its chosen and pressed looks. The constructor stacks the photo, the time
 * band, the corner mark and the check mark, and ends in the unchosen state. From then on
 * setPhotoCellSelected and setHighlighted share the photo's alpha, with the check mark's
 * visibility as the record of the choice.
 */
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoCell.h"

#include "platform/ui/views/Layer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double timeBandHeight = 18;
constexpr double checkmarkSide = 22;
constexpr double markSide = 20;
constexpr double chosenAlpha = 0.8;
constexpr double highlightedAlpha = 0.5;
}  // namespace

SBPhotoLibraryAlbumPhotoCell::SBPhotoLibraryAlbumPhotoCell()
    : CollectionViewCell(reuseIdentifier),
      photoImageView_(std::make_shared<ImageView>()),
      labelBackView_(std::make_shared<View>()),
      timeLabel_(std::make_shared<Label>()),
      selectedCheckmark_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("PhotoCheckmark")))),
      livePhotoMark_(std::make_shared<ImageView>()) {
  contentView().setBackgroundColor(Qt::transparent);
  photoImageView_->setBackgroundColor(Qt::black);
  photoImageView_->setContentMode(ContentMode::ScaleAspectFill);
  photoImageView_->setClipsToBounds(true);
  photoImageView_->layer().setBorderColor(Qt::gray);
  photoImageView_->layer().setBorderWidth(1);
  QColor band = Qt::black;
  band.setAlphaF(0.7);
  labelBackView_->setBackgroundColor(band);
  timeLabel_->setBackgroundColor(Qt::transparent);
  timeLabel_->setFont(sbAppMediumFontWithSize(11));
  timeLabel_->setTextColor(Qt::white);
  timeLabel_->setTextAlignment(TextAlignment::Right);
  selectedCheckmark_->setContentMode(ContentMode::ScaleAspectFit);
  selectedCheckmark_->setHidden(true);
  livePhotoMark_->setBackgroundColor(Qt::transparent);
  livePhotoMark_->setContentMode(ContentMode::ScaleAspectFit);
  // The time is a child of the band, so hiding the band hides the time with it.
  labelBackView_->addSubview(timeLabel_);
  contentView().addSubview(photoImageView_);
  contentView().addSubview(labelBackView_);
  contentView().addSubview(livePhotoMark_);
  // Added last because it overlaps the band and has to be drawn over it.
  contentView().addSubview(selectedCheckmark_);
  setPhotoCellSelected(false);
}

// The choice is stored nowhere but in the check mark's hidden flag, which isPhotoCellSelected
// reads back. The white background shows through the photo at alpha 0.8 and lightens it.
void SBPhotoLibraryAlbumPhotoCell::setPhotoCellSelected(bool selected) {
  contentView().setBackgroundColor(selected ? QColor(Qt::white) : QColor(Qt::black));
  photoImageView_->setAlpha(selected ? chosenAlpha : 1.0);
  selectedCheckmark_->setHidden(!selected);
}

void SBPhotoLibraryAlbumPhotoCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  // When the press ends, the alpha goes back to 0.8 for a chosen item and 1.0 for another, so a
  // press does not wipe out the chosen look.
  photoImageView_->setAlpha(highlighted ? highlightedAlpha : isPhotoCellSelected() ? chosenAlpha : 1.0);
}

void SBPhotoLibraryAlbumPhotoCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  photoImageView_->setFrame(area);
  // In an 88-point cell the band starts at y 70, and the check mark covers 62 to 84 both ways, 4
  // points in from the corner.
  labelBackView_->setFrame({0, area.height() - timeBandHeight, area.width(), timeBandHeight});
  // These are the band's coordinates, hence y 0; the text ends 4 points before the right edge.
  timeLabel_->setFrame({0, 0, area.width() - 4, timeBandHeight});
  selectedCheckmark_->setFrame(
      {area.width() - checkmarkSide - 4, area.height() - checkmarkSide - 4, checkmarkSide, checkmarkSide});
  livePhotoMark_->setFrame({4, 4, markSide, markSide});
}
