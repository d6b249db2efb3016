/*
 * Gives the input settings rows their common look. Row constructors call the styling functions
 * once, while sbMarkEarButton runs on each change of ear and sbLayoutEarButtons on each layout
 * pass. The functions keep no state; they write straight to the views passed in. Titles and
 * accessibility labels are translated here, so callers pass untranslated keys.
 */
#include "studio/recording/SBVocalyneInputRowStyle.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double sliderMaximum = 4;
constexpr double earButtonHeight = 32;
constexpr double earGap = 8;
constexpr double captionWidth = 60;
}  // namespace

void sbStyleInputRow(TableViewCell& row) {
  row.setBackgroundColor(sbAppDarkControlBackgroundColor());
  row.contentView().setBackgroundColor(sbAppDarkControlBackgroundColor());
  // The row steps back as an accessibility element so that the controls inside it can be elements
  // of their own.
  row.setIsAccessibilityElement(false);
  row.setSelectionStyle(TableViewCell::SelectionStyle::None);
}

void sbStyleInputTitle(Label& title, const QString& text) {
  title.setFont(sbAppMediumFontWithSize(14));
  title.setTextColor(sbAppMediumTextColor());
  title.setText(localizedString(text));
  title.setIsAccessibilityElement(false);
}

void sbStyleInputDivider(View& divider) { divider.setBackgroundColor(sbAppMediumTextColor()); }

void sbStyleInputSlider(Slider& slider, const QString& accessibilityLabel) {
  slider.setMinimumValue(0);
  slider.setMaximumValue(sliderMaximum);
  slider.setValue(1);
  slider.setContinuous(true);
  // Both sides of the track get the same colour, so only the thumb shows the value.
  slider.setMinimumTrackTintColor(sbAppControlBackgroundColor());
  slider.setMaximumTrackTintColor(sbAppControlBackgroundColor());
  slider.setAccessibilityLabel(localizedString(accessibilityLabel));
  slider.setIsAccessibilityElement(true);
}

void sbStyleEarButtons(const SBEarButtons& buttons, const std::array<QString, 3>& labels) {
  // Fixed symbols, not translated; the spoken labels carry the meaning. Their order is the index
  // order used by sbMarkEarButton.
  const char* titles[] = {"L", "L+R", "R"};
  for (size_t i = 0; i < buttons.size(); ++i) {
    Button& button = *buttons[i];
    button.layer().setCornerRadius(4);
    button.layer().setBorderWidth(1);
    button.layer().setBorderColor(sbAppMediumTextColor());
    button.setBackgroundColor(sbAppDarkControlBackgroundColor());
    button.setTitle(QString::fromLatin1(titles[i]));
    button.setTitleColor(Qt::white);
    button.titleLabel().setFont(sbAppMediumFontWithSize(12));
    button.setAccessibilityLabel(localizedString(labels[i]));
    button.setIsAccessibilityElement(true);
  }
}

void sbMarkEarButton(const SBEarButtons& buttons, int index) {
  // Negative and too large indices also fall to 2, so one button ends up marked whatever is
  // passed.
  const size_t marked = index == 0 ? 0 : index == 1 ? 1 : 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // All three are rewritten, which clears the former mark without having to remember it. The
    // enabled state is left alone.
    buttons[i]->layer().setBorderColor(i == marked ? sbAppRedColor() : sbAppMediumTextColor());
    buttons[i]->setSelected(i == marked);
  }
}

void sbLayoutEarButtons(Label& caption, const SBEarButtons& buttons, const QPointF& origin, double width) {
  caption.setFrame({origin, QSizeF(captionWidth, earButtonHeight)});
  // Three gaps: one after the caption and two between buttons. A width of 324 gives (324 - 60 -
  // 24) / 3 = 80, with buttons at 68, 156 and 244 from the origin, the last ending exactly at 324.
  const double buttonWidth = (width - captionWidth - 3 * earGap) / 3;
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->setFrame({origin.x() + captionWidth + earGap + double(i) * (buttonWidth + earGap), origin.y(),
                          buttonWidth, earButtonHeight});
  }
}
