/*
 * Rebuilds clipboard text one code point at a time, normalising breaks and tabs first, then
 * dropping what cannot be typed, then checking the room left. Dropped characters therefore use up
 * no room.
 */
#include "platform/ui/controls/PastedText.h"

namespace platform::ui {

namespace {
bool turnsDirection(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool isTypeable(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return category != QChar::Other_Control && category != QChar::Other_Surrogate && !turnsDirection(c);
}
}  // namespace

QString typeablePaste(const QString& clipboardText, qsizetype room, bool singleLine) {
  QString typeable;
  const qsizetype size = clipboardText.size();
  for (qsizetype at = 0; at < size;) {
    char32_t c = clipboardText.at(at).unicode();
    qsizetype width = 1;
    // A surrogate without its partner stays a single unit here, and isTypeable then rejects it.
    if (QChar::isHighSurrogate(c) && at + 1 < size && clipboardText.at(at + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(clipboardText.at(at), clipboardText.at(at + 1));
      width = 2;
    }
    at += width;
    if (c == '\r') {
      if (at < size && clipboardText.at(at) == QLatin1Char('\n')) ++at;
      c = '\n';
    }
    if (c == '\t' || (c == '\n' && singleLine)) c = ' ';
    if (c != '\n' && !isTypeable(c)) continue;
    if (typeable.size() + width > room) break;
    typeable += width == 2 ? clipboardText.mid(at - 2, 2) : QString(QChar(c));
  }
  return typeable;
}

// The extra unit exposes a pair that did not fit: with room 3, two letters and a pair measure 4
// here, but only 2 with the plain room.
bool pasteFillsRoom(const QString& clipboardText, qsizetype room, bool singleLine) {
  return typeablePaste(clipboardText, room + 1, singleLine).size() >= room;
}

}  // namespace platform::ui
