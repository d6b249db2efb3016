#pragma once

#include <QColor>
#include <QString>

namespace platform::ui {
class Button;
class Font;
}  // namespace platform::ui

// The song screens' framed button: filled with `background`, a 1-point border in
// `border`, corners of 4 points, the title in `font`, and `highlighted` as the
// title colour while pressed. The normal title colour stays the caller's.
void sbStyleSongButton(platform::ui::Button& button, const QString& title, const QColor& background,
                       const QColor& border, const platform::ui::Font& font, const QColor& highlighted);
