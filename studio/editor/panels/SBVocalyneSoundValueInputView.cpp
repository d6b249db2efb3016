/*
 * Lays a dimmed overlay with a centred title above a bordered box that holds the text field. The
 * constructor sets up the views with a default title, and layoutSubviews places them at fixed
 * sizes below the top edge. Checking the typed text is left to the code that uses the view.
 */
#include "studio/editor/panels/SBVocalyneSoundValueInputView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
const QColor soundInputGrey(33, 33, 33);
constexpr double soundInputWidth = 260;
constexpr double soundInputLineHeight = 36;
constexpr double soundInputTop = 80;
}  // namespace

SBVocalyneSoundValueInputView::SBVocalyneSoundValueInputView(const QRectF& frame)
    : View(frame),
      titleLabel_(std::make_shared<Label>()),
      soundInputBackground_(std::make_shared<View>()),
      inputTextField_(std::make_shared<TextField>()) {
  // An alpha of 216 out of 255, so what lies behind still shows faintly.
  setBackgroundColor(QColor(0, 0, 0, int(0.85 * 255)));
  titleLabel_->setFont(sbAppMediumFontWithSize(14));
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setText(platform::foundation::Localization::localizedString(QStringLiteral("Input:")));
  inputTextField_->setFont(sbAppMediumFontWithSize(16));
  inputTextField_->setTextColor(sbAppMediumTextColor());
  inputTextField_->setBackgroundColor(soundInputGrey);
  soundInputBackground_->setBackgroundColor(soundInputGrey);
  soundInputBackground_->layer().setBorderColor(sbAppRedColor());
  soundInputBackground_->layer().setBorderWidth(1);
  soundInputBackground_->layer().setCornerRadius(4);
  addSubview(titleLabel_);
  addSubview(soundInputBackground_);
  soundInputBackground_->addSubview(inputTextField_);
}

void SBVocalyneSoundValueInputView::layoutSubviews() {
  View::layoutSubviews();
  // Centres the column: a width of 320 gives a left edge of 30. The title then spans 80 to 116 and
  // the box 124 to 160.
  const double left = (bounds().width() - soundInputWidth) / 2;
  titleLabel_->setFrame(QRectF(left, soundInputTop, soundInputWidth, soundInputLineHeight));
  soundInputBackground_->setFrame(
      QRectF(left, soundInputTop + soundInputLineHeight + 8, soundInputWidth, soundInputLineHeight));
  // The field is a child of the box, so its frame is in the box's coordinates and needs the box to
  // be sized first.
  inputTextField_->setFrame(soundInputBackground_->bounds().adjusted(8, 2, -8, -2));
}
