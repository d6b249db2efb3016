#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QXKService;

// What the two profile editors accept while a person types, and what they send
// when the profile is saved. Lengths count UTF-16 units. Main thread.
namespace SBProfileEditRules {
constexpr int userNameLimit = 32;
constexpr int bioLimit = 256;
// The linked services the editors show and write back.
inline const QString youTubeService = QStringLiteral("youtube");
inline const QString instagramService = QStringLiteral("instagramlink");
// A YouTube handle holding this is never shown nor sent.
inline const QString redirectMark = QStringLiteral("redirect?");

// The YouTube address prefix a handle is written after while it is edited (configuration).
QString youTubePrefix();

// Whether `inserted`, making the field's text `changed`, is accepted.
bool acceptsUserName(const QString& inserted, const QString& changed);
bool acceptsYouTube(const QString& inserted, const QString& changed);
bool acceptsInstagram(const QString& inserted);
bool acceptsBio(const QString& changed);

// The two handles of a user's services (the last non-empty entry of each kind
// wins, an emptied one clears); the YouTube one carries the prefix.
struct Handles {
  QString youTube;
  QString instagram;
};
Handles handlesOf(const QList<std::shared_ptr<QXKService>>& services);

// The services to send: copies of the user's records with the edited handles
// written in, so the session's own record changes only once the service agrees.
QList<std::shared_ptr<QXKService>> servicesForSave(const QList<std::shared_ptr<QXKService>>& current,
                                                   const QString& youTube, const QString& instagram);

// The bio row's height in a table `tableWidth` wide: the bio measured in the regular
// font at 16 within (width - 48) x 80 points, plus 24; at least 56.
double bioRowHeight(const QString& bio, double tableWidth);

// The selected instruments in the table's order; "Singer" alone when none is
// selected and `singerWhenEmpty`.
QStringList instrumentsForSave(const QMap<QString, int>& selection, bool singerWhenEmpty);
// The user's instruments that are in the table, with their indexes.
QMap<QString, int> selectionOf(const QStringList& instruments);
}  // namespace SBProfileEditRules
