/*
 * Draws one choice of the equaliser set picker, with the picture filling whatever height the name
 * and the selection line leave. The picture and the name are not set here but through the
 * accessors by whoever fills the cell. Selection arrives through setSelected, which shows or hides
 * the line; its place is kept free in both states, so selecting moves nothing.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerModeOptionCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double modeOptionLabelHeight = 16;
constexpr double modeOptionLineHeight = 2;
constexpr double modeOptionImageInset = 4;
}  // namespace

SBVocalyneSoundEqualizerModeOptionCell::SBVocalyneSoundEqualizerModeOptionCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      equalizerPresetImageView_(std::make_shared<ImageView>()),
      equalizerLabel_(std::make_shared<Label>()),
      selectedLineView_(std::make_shared<View>()) {
  setBackgroundColor(Qt::black);
  // The cell is the accessibility element and its label is not, so the name is not reached a
  // second time as a separate element.
  setIsAccessibilityElement(true);
  equalizerLabel_->setBackgroundColor(Qt::transparent);
  equalizerLabel_->setFont(sbAppMediumFontWithSize(11));
  equalizerLabel_->setTextColor(Qt::white);
  equalizerLabel_->setHighlightedTextColor(sbAppLightTextColor());
  equalizerLabel_->setTextAlignment(TextAlignment::Center);
  equalizerLabel_->setIsAccessibilityElement(false);
  equalizerPresetImageView_->setContentMode(ContentMode::ScaleAspectFit);
  equalizerPresetImageView_->setClipsToBounds(true);
  equalizerPresetImageView_->layer().setCornerRadius(2);
  selectedLineView_->setBackgroundColor(sbAppRedColor());
  // Hidden from the start, to match a cell that has not been selected yet.
  selectedLineView_->setHidden(true);
  contentView().addSubview(equalizerPresetImageView_);
  contentView().addSubview(equalizerLabel_);
  contentView().addSubview(selectedLineView_);
}

// The base class keeps the selected state; the line only follows it, so the base call must stay.
void SBVocalyneSoundEqualizerModeOptionCell::setSelected(bool selected) {
  CollectionViewCell::setSelected(selected);
  selectedLineView_->setHidden(!selected);
}

void SBVocalyneSoundEqualizerModeOptionCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // Works upwards from the bottom edge. At a height of 80 the line takes 78 to 80, the name 62 to
  // 78 and the picture 4 to 62. The cell must be taller than 22 for the picture to get any height.
  const double labelTop = area.height() - modeOptionLineHeight - modeOptionLabelHeight;
  equalizerPresetImageView_->setFrame(QRectF(0, modeOptionImageInset, area.width(), labelTop - modeOptionImageInset));
  equalizerLabel_->setFrame(QRectF(0, labelTop, area.width(), modeOptionLabelHeight));
  selectedLineView_->setFrame(QRectF(0, area.height() - modeOptionLineHeight, area.width(), modeOptionLineHeight));
}
