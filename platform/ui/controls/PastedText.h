#pragma once

#include <QString>

namespace platform::ui {

// Clipboard text as it can be typed, and no more of it than `room` UTF-16 units: its
// line breaks as "\n" (as spaces on `singleLine`), tabs as spaces, no control
// character, no half of a character, and none of the characters that turn the
// direction of the text around (embeddings, overrides, isolates), which would make
// the text read otherwise than it is stored. It stops as soon as `room` is full, so a
// clipboard of any size costs no more than the room it fills.
QString typeablePaste(const QString& clipboardText, qsizetype room, bool singleLine);

// Whether `clipboardText` already gives `typeablePaste` all it takes, whatever text
// follows it: the room is full, or a character did not fit (and nothing after it goes in).
bool pasteFillsRoom(const QString& clipboardText, qsizetype room, bool singleLine);

}  // namespace platform::ui
