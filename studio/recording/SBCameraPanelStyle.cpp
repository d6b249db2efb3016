/*
 * Gives the camera screen's bars and panels common colours, button looks, wiring and fades. The
 * helpers keep no state of their own; what they change lives in the view or control passed in. The
 * fades hold the panel by shared pointer in their animation blocks, so a panel must already be
 * owned by one before it is faded.
 */
#include "studio/recording/SBCameraPanelStyle.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/recording/SBCameraControlsDelegate.h"

#include <cmath>

namespace {
constexpr double panelScale = 0.9;
}

QColor sbCameraPanelGreenColor() { return QColor(0, 193, 0); }

QColor sbCameraBarColor() { return QColor::fromRgbF(0, 0, 0, 0.2f); }

void sbStyleCameraPanelButton(platform::ui::Button& button, const QString& title, const QColor& border,
                              const platform::ui::Font& font) {
  const QString text = platform::foundation::Localization::localizedString(title);
  button.setBackgroundColor(sbAppDarkControlBackgroundColor());
  button.layer().setCornerRadius(4);
  if (border.isValid()) {
    button.layer().setBorderWidth(1);
    button.layer().setBorderColor(border);
  }
  button.titleLabel().setFont(font);
  button.setTitle(text);
  button.setTitleColor(Qt::white);
  button.setTitleColor(sbAppMediumTextColor(), platform::ui::StateHighlighted);
  button.setAccessibilityLabel(text);
}

double sbCameraPanelTextHeight(const platform::ui::AttributedString& text, const QSizeF& size) {
  return std::ceil(text.boundingRect(size).height());
}

void sbConnectCameraControl(platform::ui::Control& control, const std::weak_ptr<SBCameraControlsDelegate>& delegate,
                            SBCameraControlOperation operation) {
  // The weak pointer means the control doesn't keep its delegate alive; the lock does so for the
  // length of one call.
  control.addAction(platform::ui::TouchUpInside, [delegate, operation](platform::ui::Control& sender) {
    if (const auto target = delegate.lock()) ((*target).*operation)(sender);
  });
}

void sbFadeCameraPanelIn(platform::ui::View& panel, double seconds, std::function<void(bool)> done) {
  const auto view = panel.shared_from_this();
  // The start state is set outside the animation block, so only the way from here to alpha 1 and
  // full size is animated.
  view->setHidden(false);
  view->setAlpha(0);
  view->setTransform(QTransform::fromScale(panelScale, panelScale));
  platform::ui::View::animate(
      seconds,
      [view] {
        view->setAlpha(1);
        view->setTransform(QTransform());
      },
      std::move(done));
}

void sbFadeCameraPanelOut(platform::ui::View& panel, double seconds, std::function<void(bool)> done) {
  const auto view = panel.shared_from_this();
  platform::ui::View::animate(
      seconds,
      [view] {
        view->setAlpha(0);
        view->setTransform(QTransform::fromScale(panelScale, panelScale));
      },
      [view, done](bool finished) {
        // Hides the panel even when the animation was cut short, and before `done`, which
        // therefore finds it hidden. An empty `done` is skipped because calling it would throw.
        view->setHidden(true);
        if (done) done(finished);
      });
}

// A panel can be unhidden and still at alpha 0, as at the start of a fade-in, so both are tested.
bool sbCameraPanelShows(const platform::ui::View& panel) { return !panel.isHidden() && panel.alpha() > 0; }
