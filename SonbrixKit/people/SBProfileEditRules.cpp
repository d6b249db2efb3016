/*
 * Holds the text rules and the conversions between a user's record and the editors' values. While
 * typing, the accepts functions judge each edit; on opening, handlesOf and selectionOf turn the
 * record into editable values, and servicesForSave and instrumentsForSave turn them back. The
 * YouTube prefix is added on the way in and taken off on the way out, so the records hold bare
 * handles.
 */
#include "SonbrixKit/people/SBProfileEditRules.h"

#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/QXKService.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/UserDefaults.h"

#include <QTextDocument>

#include <cmath>

namespace SBProfileEditRules {

QString youTubePrefix() {
  return SBServiceConfiguration::load(platform::foundation::UserDefaults::standard()).youTubeBaseURL;
}

bool acceptsUserName(const QString& inserted, const QString& changed) {
  // The marks are looked for only in the inserted text, so a deletion, which inserts nothing,
  // passes that part. A name of 32 units is accepted, one of 33 is not.
  return !inserted.contains(QLatin1Char('@')) && !inserted.contains(QLatin1Char('#')) &&
         changed.size() <= userNameLimit;
}

bool acceptsYouTube(const QString& inserted, const QString& changed) {
  // The text may not become shorter than the prefix: with a prefix of 20 units, deleting down to
  // 20 is accepted and to 19 refused.
  return !inserted.contains(QLatin1Char(' ')) && changed.size() >= youTubePrefix().size();
}

bool acceptsInstagram(const QString& inserted) {
  return !inserted.contains(QLatin1Char(' ')) && !inserted.contains(QLatin1Char('@'));
}

bool acceptsBio(const QString& changed) { return changed.size() <= bioLimit; }

Handles handlesOf(const QList<std::shared_ptr<QXKService>>& services) {
  Handles handles;
  for (const auto& service : services) {
    if (service->name == youTubeService) {
      // An empty name gives an empty handle, not a bare prefix, so the field can show its
      // placeholder.
      handles.youTube = service->username.isEmpty() ? QString() : youTubePrefix() + service->username;
    } else if (service->name == instagramService) {
      handles.instagram = service->username;
    }
  }
  return handles;
}

namespace {
// Writes `handle` into every entry of `name`, appending one when there is none;
// with no handle only the first entry is emptied.
void writeHandle(QList<std::shared_ptr<QXKService>>& services, const QString& name, const QString& handle) {
  bool found = false;
  for (auto& service : services) {
    if (service->name != name) continue;
    // Clearing keeps the entry and empties its name. When no entry exists the loop ends without a
    // match and nothing is added for an empty handle.
    if (handle.isEmpty()) {
      service->username = QString();
      return;
    }
    service->username = handle;
    found = true;
  }
  if (!found && !handle.isEmpty()) services.append(QXKService::serviceWithId({}, name, handle, {}));
}
}  // namespace

QList<std::shared_ptr<QXKService>> servicesForSave(const QList<std::shared_ptr<QXKService>>& current,
                                                   const QString& youTube, const QString& instagram) {
  QList<std::shared_ptr<QXKService>> services;
  // The list holds shared pointers, so copying the list alone would still write into the user's
  // own records. No entry may be null.
  for (const auto& service : current) services.append(std::make_shared<QXKService>(*service));
  if (youTube.isEmpty()) {
    writeHandle(services, youTubeService, {});
  } else {
    QString handle = youTube;
    if (const QString prefix = youTubePrefix(); !prefix.isEmpty()) handle.remove(prefix);
    // Text that is only the prefix, or holds the redirect mark, leaves the copied YouTube entries
    // as they were; only an empty value clears one.
    if (!handle.isEmpty() && !handle.contains(redirectMark)) writeHandle(services, youTubeService, handle);
  }
  writeHandle(services, instagramService, instagram);
  return services;
}

double bioRowHeight(const QString& bio, double tableWidth) {
  constexpr double emptyHeight = 56;
  if (bio.isEmpty()) return emptyHeight;
  QTextDocument document;
  document.setDefaultFont(regularSBFeedFontWithSize(16).qfont());
  document.setDocumentMargin(0);
  document.setPlainText(bio);
  // A table 375 wide leaves 327 for the text.
  document.setTextWidth(std::max(0.0, tableWidth - 48));
  const double measured = std::min(80.0, document.size().height());
  // Text 40.5 high gives 41 + 24 = 65. Up to 32 high the row stays at 56, and the cap of 80 makes
  // 104 the tallest.
  return std::max(emptyHeight, std::ceil(measured) + 24);
}

QStringList instrumentsForSave(const QMap<QString, int>& selection, bool singerWhenEmpty) {
  QStringList instruments;
  // Walks the table rather than the map, which is sorted by name; this gives the table's order and
  // drops unknown names.
  for (const QString& name : SBProfileInstruments::names()) {
    if (selection.contains(name)) instruments.append(name);
  }
  if (instruments.isEmpty() && singerWhenEmpty) instruments.append(SBProfileInstruments::names().first());
  return instruments;
}

QMap<QString, int> selectionOf(const QStringList& instruments) {
  QMap<QString, int> selection;
  for (const QString& name : instruments) {
    // A name missing from the table has index -1 and is left out; a repeated one ends up as a
    // single key.
    if (const int index = int(SBProfileInstruments::names().indexOf(name)); index >= 0) selection.insert(name, index);
  }
  return selection;
}

}  // namespace SBProfileEditRules
