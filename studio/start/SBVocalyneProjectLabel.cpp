/*
 * Builds the card's text in two steps: metronomeLine checks the values and formats the third line
 * or gives none, and attributedText joins the lines, choosing the type sizes by whether that line
 * is there.
 */
#include "studio/start/SBVocalyneProjectLabel.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QLocale>

using platform::foundation::Localization::localizedString;

namespace SBVocalyneProjectLabel {

namespace {
constexpr qint64 fastestTempo = 180;
constexpr qint64 mostBeats = 4;
}  // namespace

std::optional<QString> metronomeLine(const QString& frameID, qint64 bpm, qint64 signature) {
  // With a layout, 120 and 3 give "Metronome: 120(BPM) 3/4" in English; a tempo of 0 or 181, or 5
  // beats, gives no line.
  if (frameID.isEmpty() || bpm < 1 || bpm > fastestTempo || signature < 1 || signature > mostBeats) return {};
  return QStringLiteral("%1: %2(BPM) %3/4").arg(localizedString(QStringLiteral("Metronome"))).arg(bpm).arg(signature);
}

platform::ui::AttributedString attributedText(const std::optional<QString>& line) {
  // With a third line the first two shrink from 14 and 16 to 11 and 14.
  const bool small = line.has_value();
  platform::ui::AttributedString text(localizedString(QStringLiteral("Continue with:")) + QLatin1Char('\n'),
                                      sbAppMediumFontWithSize(small ? 11 : 14), Qt::white);
  text.append(QLocale().toUpper(localizedString(QStringLiteral("Current Project"))),
              sbAppBoldFontWithSize(small ? 14 : 16), Qt::white);
  if (line) text.append(QLatin1Char('\n') + *line, sbAppMediumFontWithSize(11), Qt::white);
  return text;
}

}  // namespace SBVocalyneProjectLabel
