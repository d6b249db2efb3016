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

// A song screen's play button showing whether the song plays: selected while it
// does, read out as "Pause music" then and as "Preview music", which starts a media
// session, when it does not.
void sbShowSongPlaying(platform::ui::Button& button, bool playing);
