/*
 * Builds the picker's body and places its parts for the current size. The constructor fixes styles
 * and stacking order and leaves the message and the segmented control hidden; layoutSubviews gives
 * frames to hidden parts as well, so showing one needs no new layout. Texts, apart from the
 * segment names, and the grid's data come from the outside.
 */
#include "studio/share/picker/SBPhotoLibraryAlbumPhotoView.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double barInset = 12;
constexpr double infoHeight = 80;
}  // namespace

SBPhotoLibraryAlbumPhotoView::SBPhotoLibraryAlbumPhotoView()
    : albumPhotosCollectionView_(std::make_shared<CollectionView>()),
      instructionView_(std::make_shared<View>()),
      instructionLabel_(std::make_shared<Label>()),
      infoLabel_(std::make_shared<Label>()),
      titleControl_(std::make_shared<Button>()),
      segmentedControl_(std::make_shared<SegmentedControl>(QStringList{localizedString(QStringLiteral("All")),
                                                                       localizedString(QStringLiteral("Video")),
                                                                       localizedString(QStringLiteral("Photo"))})) {
  setBackgroundColor(sbAppMainBackgroundColor());
  albumPhotosCollectionView_->setBackgroundColor(Qt::transparent);
  instructionView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  instructionLabel_->setFont(sbAppRegularFontWithSize(12));
  instructionLabel_->setTextColor(Qt::white);
  titleControl_->titleLabel().setFont(sbAppBoldFontWithSize(12));
  titleControl_->setTitleColor(sbAppMediumTextColor());
  titleControl_->titleLabel().setTextAlignment(TextAlignment::Right);
  infoLabel_->setFont(sbAppMediumFontWithSize(16));
  infoLabel_->setTextColor(sbAppLightTextColor());
  infoLabel_->setTextAlignment(TextAlignment::Center);
  // The message put here contains a line break, so the label must be free to use more than one
  // line.
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setHidden(true);
  segmentedControl_->setHidden(true);
  instructionView_->addSubview(instructionLabel_);
  instructionView_->addSubview(titleControl_);
  // The grid goes in first so that the message and the segmented control, whose frames overlap it,
  // are drawn on top.
  addSubview(albumPhotosCollectionView_);
  addSubview(instructionView_);
  addSubview(infoLabel_);
  addSubview(segmentedControl_);
}

void SBPhotoLibraryAlbumPhotoView::layoutSubviews() {
  const QRectF area = bounds();
  instructionView_->setFrame({0, 0, area.width(), instructionHeight});
  // The bar is split evenly between the insets: at 320 points wide each half is 148, the
  // instruction spans 12 to 160 and the button 160 to 308.
  const double half = (area.width() - 2 * barInset) / 2;
  instructionLabel_->setFrame({barInset, 0, half, instructionHeight});
  titleControl_->setFrame({barInset + half, 0, half, instructionHeight});
  albumPhotosCollectionView_->setFrame({0, instructionHeight, area.width(), area.height() - instructionHeight});
  // Centred on the whole view, bar included: in a view 480 points high the message starts at (480
  // - 80) / 2 = 200.
  infoLabel_->setFrame({barInset, (area.height() - infoHeight) / 2, area.width() - 2 * barInset, infoHeight});
  // Spans y 36 to 64, over the top of the grid, which starts at 32 and does not make room for it.
  segmentedControl_->setFrame({barInset, instructionHeight + 4, area.width() - 2 * barInset, 28});
}
