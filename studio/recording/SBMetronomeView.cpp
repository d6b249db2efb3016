/*
 * Builds the metronome pane in code and places its parts by arithmetic. The constructor creates
 * the view tree, awakeFromNib then styles it once, and layoutSubviews can run again whenever the
 * size changes, since it works out the frames afresh from the bounds, size class and screen. Two
 * panes hold the signatures and the tempo, and an overlay laid across both is faded by
 * showBPMInputField. No control is given an action here; the accessors hand out the parts for
 * that.
 */
#include "studio/recording/SBMetronomeView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QLocale>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
const QColor fieldGrey(33, 33, 33);
constexpr double metronomeViewMargin = 16;
constexpr double smallScreenHeight = 480;
constexpr double metronomeViewFadeSeconds = 0.3;

// The key is translated before it is upper-cased, so the lookup sees the mixed-case key and the
// result follows the case rules of the default locale.
QString upper(const char* key) { return QLocale().toUpper(localizedString(QString::fromLatin1(key))); }

// Hands the same pointer back, so a member initializer can create, attach and store a part in one
// expression. The parent must already exist.
template <typename T>
std::shared_ptr<T> addTo(View& parent, std::shared_ptr<T> view) {
  parent.addSubview(view);
  return view;
}

void styleLabel(Label& label, const Font& font, const QColor& colour, const QString& text, bool element) {
  label.setFont(font);
  label.setTextColor(colour);
  label.setText(text);
  label.setIsAccessibilityElement(element);
}

void styleField(TextField& field, const QString& label) {
  field.setFont(sbAppMediumFontWithSize(16));
  field.setTextColor(sbAppMediumTextColor());
  field.setBackgroundColor(fieldGrey);
  field.setTextAlignment(TextAlignment::Center);
  field.setAccessibilityLabel(label);
}

// Flooring leaves a whole number of points, so layoutSubviews can compare it with 480 exactly: 960
// pixels at scale 2 give 480, and 1136 give 568.
double screenHeightInPoints() {
  const QXDevice::Screen screen = QXDevice::mainScreen();
  return std::floor(screen.nativeBounds.height() / screen.nativeScale);
}
}  // namespace

// Members are initialised in the order the header declares them, so each container must stay
// declared ahead of its parts. Declaring bpmView_ after bpmTitleLabel_, for instance, would use
// the container before it exists. The overlay joins this view after both panes.
SBMetronomeView::SBMetronomeView()
    : tempoSignatureView_(addTo(*this, std::make_shared<View>())),
      tempoTitleLabel_(addTo(*tempoSignatureView_, std::make_shared<Label>())),
      playRecordingLabel_(addTo(*tempoSignatureView_, std::make_shared<Label>())),
      metronomeOnSwitch_(addTo(*tempoSignatureView_, std::make_shared<Switch>())),
      signatureTitleLabel_(addTo(*tempoSignatureView_, std::make_shared<Label>())),
      metronomeInfoLabel_(addTo(*tempoSignatureView_, std::make_shared<Label>())),
      bpmView_(addTo(*this, std::make_shared<View>())),
      bpmTitleLabel_(addTo(*bpmView_, std::make_shared<Label>())),
      minusBPMButton_(addTo(*bpmView_, std::make_shared<Button>(Button::Type::System))),
      plusBPMButton_(addTo(*bpmView_, std::make_shared<Button>(Button::Type::System))),
      bpmTextField_(addTo(*bpmView_, std::make_shared<TextField>())),
      minBPMLabel_(addTo(*bpmView_, std::make_shared<Label>())),
      maxBPMLabel_(addTo(*bpmView_, std::make_shared<Label>())),
      bpmSlider_(addTo(*bpmView_, std::make_shared<Slider>())),
      playMetronomeButton_(addTo(*bpmView_, std::make_shared<Button>())),
      bpmInputView_(addTo(*this, std::make_shared<View>())),
      bpmInputBackgroundView_(addTo(*bpmInputView_, std::make_shared<View>())),
      bpmInputField_(addTo(*bpmInputBackgroundView_, std::make_shared<TextField>())),
      lineLayer_(std::make_shared<Layer>()) {
  // These pointers are null until this loop runs, so nothing in the initializer list may use them.
  for (auto& button : signatureButtons_)
    button = addTo(*tempoSignatureView_, std::make_shared<SBMetronomeSignatureButton>());
  minusBPMButton_->setTitle(QStringLiteral("-"));
  plusBPMButton_->setTitle(QStringLiteral("+"));
  maxBPMLabel_->setText(QStringLiteral("180"));
  bpmInputView_->setHidden(true);
  bpmInputView_->setAlpha(0);
}

void SBMetronomeView::awakeFromNib() {
  for (View* view : {static_cast<View*>(this), tempoSignatureView_.get(), bpmView_.get()})
    view->setBackgroundColor(sbAppMainBackgroundColor());
  styleLabel(*tempoTitleLabel_, sbAppMediumFontWithSize(16), sbAppLightTextColor(), upper("Play Tempo"), false);
  styleLabel(*playRecordingLabel_, sbAppRegularFontWithSize(14), sbAppMediumTextColor(),
             localizedString(QStringLiteral("Play while recording")), false);
  metronomeOnSwitch_->setOnTintColor(sbAppRedColor());
  metronomeOnSwitch_->setAccessibilityLabel(localizedString(QStringLiteral("Play metronome while recording")));
  styleLabel(*signatureTitleLabel_, sbAppMediumFontWithSize(16), sbAppLightTextColor(), upper("Time Signature"), true);
  // The info label starts without text and fully transparent. Nothing in this class reveals it, so
  // a caller that sets a text must raise the alpha too.
  styleLabel(*metronomeInfoLabel_, sbAppMediumFontWithSize(11), sbAppMediumTextColor(), {}, true);
  metronomeInfoLabel_->setAlpha(0);
  lineLayer_->setBackgroundColor(sbAppMediumTextColor());
  bpmView_->layer().addSublayer(lineLayer_);
  styleLabel(*bpmTitleLabel_, sbAppMediumFontWithSize(16), sbAppLightTextColor(), upper("Time (BPM)"), false);
  styleField(*bpmTextField_, localizedString(QStringLiteral("Beats per minute")));
  styleField(*bpmInputField_, localizedString(QStringLiteral("Input beats per minute")));
  bpmInputBackgroundView_->layer().setBorderColor(sbAppRedColor());
  bpmInputBackgroundView_->layer().setBorderWidth(1);
  bpmInputBackgroundView_->layer().setCornerRadius(4);
  bpmInputBackgroundView_->setBackgroundColor(fieldGrey);
  // QColor takes alpha as an integer from 0 to 255, so 0.85 becomes 216.75 and rounds to 217.
  bpmInputView_->setBackgroundColor(QColor(0, 0, 0, qRound(0.85 * 255)));
  // styleLabel overwrites the text, so each label is handed its own back; the 180 set in the
  // constructor survives.
  for (Label* label : {minBPMLabel_.get(), maxBPMLabel_.get()})
    styleLabel(*label, sbAppRegularFontWithSize(14), sbAppMediumTextColor(), label->text(), false);
  plusBPMButton_->setAccessibilityLabel(localizedString(QStringLiteral("Increase beats per minute by one")));
  minusBPMButton_->setAccessibilityLabel(localizedString(QStringLiteral("Decrease beats per minute by one")));
  bpmSlider_->setMaximumTrackTintColor(sbAppControlBackgroundColor());
  bpmSlider_->setMinimumTrackTintColor(sbAppRedColor());
  // The maximum is raised first so that 100 is within the upper limit when it is set. It must
  // agree with the text of maxBPMLabel_.
  bpmSlider_->setMaximumValue(180);
  bpmSlider_->setValue(100);
  bpmSlider_->setAccessibilityLabel(localizedString(QStringLiteral("Adjust beats per minute")));
  // Matched to signatureButtons_ by index, so the order must stay one to four and the count must
  // equal the array's.
  const char* signatureLabels[] = {"One over four time signature", "Two over four time signature",
                                   "Three over four time signature", "Four over four time signature"};
  for (size_t i = 0; i < signatureButtons_.size(); ++i) {
    signatureButtons_[i]->awakeFromNib();
    signatureButtons_[i]->setAccessibilityLabel(localizedString(QString::fromLatin1(signatureLabels[i])));
  }
  playMetronomeButton_->setImage(sbBundleImage(QStringLiteral("LargePlay")));
  playMetronomeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Preview metronome")));
  setNeedsLayout();
}

// The storyboard's arrangement: switch and signatures in the upper half, tempo in the lower.
void SBMetronomeView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  // Rounding puts the divide on a whole point and the lower pane takes the remainder, so no gap
  // opens: a height of 601 gives 301 and 300.
  const double half = std::round(bounds().height() / 2);
  // Without a window there is no size class to ask, so the panes are stacked.
  const bool compact = window() && window()->traitCollection().verticalSizeClass == SizeClass::Compact;
  tempoSignatureView_->setFrame(compact ? QRectF(0, 0, width / 2, bounds().height()) : QRectF(0, 0, width, half));
  bpmView_->setFrame(compact ? QRectF(width / 2, 0, width / 2, bounds().height())
                             : QRectF(0, half, width, bounds().height() - half));
  // Read back only after the frame is set, because in the compact case the pane is half as wide as
  // this view.
  const double paneWidth = tempoSignatureView_->bounds().width();
  tempoTitleLabel_->setFrame({metronomeViewMargin, metronomeViewMargin, paneWidth - 2 * metronomeViewMargin, 20});
  playRecordingLabel_->setFrame(
      {metronomeViewMargin, 44, paneWidth - 3 * metronomeViewMargin - Switch::size.width(), 31});
  metronomeOnSwitch_->setFrame({{paneWidth - metronomeViewMargin - Switch::size.width(), 44}, Switch::size});
  signatureTitleLabel_->setFrame({metronomeViewMargin, 88, paneWidth - 2 * metronomeViewMargin, 20});
  const double buttonTop = signatureTitleLabel_->frame().bottom() + metronomeViewMargin;
  const QSizeF natural =
      screenHeightInPoints() == smallScreenHeight ? QSizeF(60, 60) : signatureButtons_[0]->intrinsicContentSize();
  // Four buttons leave three gaps. A pane 320 wide with 60-point buttons gives (320 - 32 - 240) /
  // 3 = 16, the minimum; a wider pane spreads the row out to both margins.
  const double gap = std::max(metronomeViewMargin, (paneWidth - 2 * metronomeViewMargin - 4 * natural.width()) / 3);
  for (size_t i = 0; i < signatureButtons_.size(); ++i)
    signatureButtons_[i]->setFrame({{metronomeViewMargin + double(i) * (natural.width() + gap), buttonTop}, natural});
  metronomeInfoLabel_->setFrame(
      {metronomeViewMargin, buttonTop + natural.height() + 8, paneWidth - 2 * metronomeViewMargin, 16});

  const double bpmWidth = bpmView_->bounds().width();
  lineLayer_->setFrame(compact ? QRectF(0, 8, 1, bpmView_->bounds().height() - 16) : QRectF(8, 0, bpmWidth - 16, 1));
  bpmTitleLabel_->setFrame({metronomeViewMargin, metronomeViewMargin, bpmWidth / 2, 20});
  bpmTextField_->setFrame({bpmWidth / 2 - 40, 44, 80, 36});
  minusBPMButton_->setFrame({metronomeViewMargin, 44, 44, 36});
  plusBPMButton_->setFrame({bpmWidth - metronomeViewMargin - 44, 44, 44, 36});
  minBPMLabel_->setFrame({metronomeViewMargin, 96, 30, 31});
  maxBPMLabel_->setFrame({bpmWidth - metronomeViewMargin - 30, 96, 30, 31});
  // The 38 is a 30-point limit label plus 8 of space: at a width of 320 the slider runs from 54 to
  // 266 and the right label starts at 274.
  bpmSlider_->setFrame({metronomeViewMargin + 38, 96, bpmWidth - 2 * metronomeViewMargin - 76, 31});
  playMetronomeButton_->setFrame({bpmWidth / 2 - 32, 140, 64, 64});
  bpmInputView_->setFrame(bounds());
  bpmInputBackgroundView_->setFrame({width / 2 - 60, 80, 120, 44});
  bpmInputField_->setFrame(bpmInputBackgroundView_->bounds().adjusted(4, 4, -4, -4));
}

void SBMetronomeView::showBPMInputField(bool show) {
  if (show) bpmInputView_->setHidden(false);
  // Both callbacks hold the shared pointer instead of this, so the overlay outlives the animation
  // even if the pane is destroyed meanwhile.
  const auto input = bpmInputView_;
  View::animate(
      metronomeViewFadeSeconds, [input, show] { input->setAlpha(show ? 1 : 0); },
      [input, show](bool) {
        if (!show) input->setHidden(true);
      });
}
