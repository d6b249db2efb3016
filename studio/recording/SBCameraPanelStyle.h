#pragma once

#include "platform/ui/views/Font.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <functional>

#include <memory>

namespace platform::ui {
class AttributedString;
class Button;
class Control;
class View;
}  // namespace platform::ui
class SBCameraControlsDelegate;

// The looks and wiring the camera screen's bars and panels share.

// The green of the panels' accept buttons.
QColor sbCameraPanelGreenColor();
// A bar's translucent black.
QColor sbCameraBarColor();

// A panel button: dark control background, corner radius 4, a 1-point border in
// `border` (none when invalid), the localised `title` in `font`, and the medium
// text colour while highlighted; its accessibility label is the title.
void sbStyleCameraPanelButton(platform::ui::Button& button, const QString& title, const QColor& border,
                              const platform::ui::Font& font);

// The height of `text` laid out from the top left of a box of `size`, rounded up to whole points.
double sbCameraPanelTextHeight(const platform::ui::AttributedString& text, const QSizeF& size);

// Makes `operation` of the delegate the control's touch-up-inside action; nothing
// happens once the delegate is gone.
using SBCameraControlOperation = void (SBCameraControlsDelegate::*)(platform::ui::Control&);
void sbConnectCameraControl(platform::ui::Control& control, const std::weak_ptr<SBCameraControlsDelegate>& delegate,
                            SBCameraControlOperation operation);

// The camera screen's panels come and go by fading from and to alpha 0 at scale
// 0.9. Fading in unhides the panel first; fading out hides it at the end. The
// completion gets whether the animation ran to its end.
void sbFadeCameraPanelIn(platform::ui::View& panel, double seconds, std::function<void(bool)> done = {});
void sbFadeCameraPanelOut(platform::ui::View& panel, double seconds, std::function<void(bool)> done = {});
// Not hidden and not transparent.
bool sbCameraPanelShows(const platform::ui::View& panel);
