/*
 * Holds the fixed list of instruments and derives display labels and icon names from it. names()
 * is the single source: labels() and iconNames() walk it in order, so the same index means the
 * same instrument in all three lists.
 */
#include "SonbrixKit/people/SBProfileInstruments.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

namespace SBProfileInstruments {
namespace {
const QString singer = QStringLiteral("Singer");
}

const QStringList& names() {
  // Built on the first call and kept, so the returned reference stays valid. These are
  // untranslated keys; labels() translates them for display.
  static const QStringList table = {singer,
                                    QStringLiteral("Guitar"),
                                    QStringLiteral("Piano"),
                                    QStringLiteral("Drums"),
                                    QStringLiteral("Violin"),
                                    QStringLiteral("Cello"),
                                    QStringLiteral("Ukulele"),
                                    QStringLiteral("Flute"),
                                    QStringLiteral("Trumpet"),
                                    QStringLiteral("Clarinet"),
                                    QStringLiteral("Saxophone"),
                                    QStringLiteral("Bassoon"),
                                    QStringLiteral("Beatbox"),
                                    QStringLiteral("Turntable")};
  return table;
}

QStringList labels() {
  QStringList localised;
  for (const QString& name : names()) localised << SBCoreKitConstants::localizedString(name);
  return localised;
}

QStringList iconNames() {
  QStringList icons;
  // The dereference needs no check because each name comes from the very table iconName looks in.
  for (const QString& name : names()) icons << *iconName(name);
  return icons;
}

std::optional<QString> iconName(const QString& name) {
  // The match is exact and case-sensitive, so a translated label or "guitar" gives no icon.
  // "Guitar" becomes "InstrumentGuitar", while "Singer" is the exception and becomes
  // "InstrumentMicrophone".
  if (!names().contains(name)) return std::nullopt;
  return QStringLiteral("Instrument") + (name == singer ? QStringLiteral("Microphone") : name);
}

}  // namespace SBProfileInstruments
