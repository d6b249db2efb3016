#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <array>
#include <memory>

// The look the rows of the input and output settings and of the microphone settings share: dark rows that are
// not accessibility elements themselves, medium titles, dividers, the 0-to-4
// sliders and the three ear buttons (left, both, right). Main thread only.

// The margin, in points, between a row's content and its left and right edges.
inline constexpr double sbInputRowMargin = 16;

void sbStyleInputRow(platform::ui::TableViewCell& row);
void sbStyleInputTitle(platform::ui::Label& title, const QString& text);
void sbStyleInputDivider(platform::ui::View& divider);
void sbStyleInputSlider(platform::ui::Slider& slider, const QString& accessibilityLabel);
// Rounded and outlined; `labels` in the order left, both, right.
using SBEarButtons = std::array<std::shared_ptr<platform::ui::Button>, 3>;
void sbStyleEarButtons(const SBEarButtons& buttons, const std::array<QString, 3>& labels);
// Marks one ear button with a red outline and the selected state: 0 left, 1 both,
// any other index right; the other two get the plain outline.
void sbMarkEarButton(const SBEarButtons& buttons, int index);
// Places the ear caption and the three buttons in a row from `origin`, each `size` wide.
void sbLayoutEarButtons(platform::ui::Label& caption, const SBEarButtons& buttons, const QPointF& origin, double width);

// A child view added to `parent`, returned for keeping.
template <typename T>
std::shared_ptr<T> sbAddRowPart(platform::ui::View& parent, std::shared_ptr<T> part) {
  parent.addSubview(part);
  return part;
}
