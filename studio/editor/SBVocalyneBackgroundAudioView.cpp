/*
 * Draws a pressable control with one icon at each end. The constructor makes the icons,
 * awakeFromNib gives the resting look, and layout and highlighting adjust it from then on.
 */
#include "studio/editor/SBVocalyneBackgroundAudioView.h"

#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"

namespace {
constexpr double imageSide = 20;
constexpr double inset = 8;

QColor restingBackground() {
  QColor black(Qt::black);
  black.setAlphaF(0.8f);
  return black;
}

std::shared_ptr<platform::ui::ImageView> iconView(const QString& imageName) {
  auto view = std::make_shared<platform::ui::ImageView>(sbBundleImage(imageName));
  view->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  // A press that lands on an icon has to reach the control, so the icon itself takes no touches.
  view->setUserInteractionEnabled(false);
  return view;
}
}  // namespace

SBVocalyneBackgroundAudioView::SBVocalyneBackgroundAudioView(const QRectF& frame)
    : Control(frame),
      actionImageView_(iconView(QStringLiteral("BackgroundAudioAdd"))),
      speakerImageView_(iconView(QStringLiteral("BackgroundAudioSpeaker"))) {
  addSubview(actionImageView_);
  addSubview(speakerImageView_);
}

void SBVocalyneBackgroundAudioView::awakeFromNib() {
  layer().setCornerRadius(cornerRadius);
  setBackgroundColor(restingBackground());
  setIsAccessibilityElement(true);
}

void SBVocalyneBackgroundAudioView::layoutSubviews() {
  Control::layoutSubviews();
  const QRectF area = bounds();
  // In the default 64 by 36 frame, top is (36 - 20) / 2 = 8, and the icons start at x = 8 and x =
  // 64 - 8 - 20 = 36.
  const double top = (area.height() - imageSide) / 2;
  actionImageView_->setFrame({inset, top, imageSide, imageSide});
  speakerImageView_->setFrame({area.width() - inset - imageSide, top, imageSide, imageSide});
}

void SBVocalyneBackgroundAudioView::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  // The colour is set inside the block, so the change fades both on press and on release.
  View::animate(highlightDuration,
                [this, highlighted] { setBackgroundColor(highlighted ? sbAppRedColor() : restingBackground()); });
}
