#pragma once

#include <QString>
#include <QStringList>

namespace platform::foundation {

// Localised texts from "<language>.lproj/<table>.strings" files under the main
// bundle's "strings" folder, or under a strings bundle's folder. A key found in no table reads as the fallback text,
// or as the key itself when no fallback is given.
namespace Localization {
QStringList preferredLanguages();
// Overrides the system's languages (most preferred first); an empty list restores them.
void setPreferredLanguages(const QStringList& languages);
// The first preferred language that has a strings folder, else "en".
QString currentLanguage();

QString localizedString(const QString& key, const QString& fallback = {},
                        const QString& table = QStringLiteral("Localizable"));
// The same look-up in the "<language>.lproj" folders of another strings bundle (a
// library's own), whose languages are chosen among the folders it has.
QString localizedStringInBundle(const QString& bundleFolder, const QString& key, const QString& table);
}  // namespace Localization

}  // namespace platform::foundation