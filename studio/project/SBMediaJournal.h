#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// The media files of project folders whose fate a save decides: those a run begins
// to write, written down in their folder's journal before their first byte, and
// those a change replaces, written down before the save that stops naming them. The
// next start can then tell what a run ended by force left behind (written down, and
// named by no store) from media a store names, or names no longer because the store
// lost it. A save strikes out what it names; the start's sweep reads and empties
// each journal. Any thread.
namespace SBMediaJournal {

inline const QString journalName = QStringLiteral("SBVocalyneInFlight");

// Writes `file` down in the journal of its folder; call before anything writes it.
void willWrite(const QUrl& file);
// Writes `file` down in the journal of its folder; call before the save after which
// it is deleted.
void willRemove(const QUrl& file);
// Strikes `file` out: it is deleted.
void wasRemoved(const QUrl& file);
// Whether this run wrote anything down that no save has struck out yet.
bool hasEntries();
// Strikes out of each journal every file the store of its folder names
// (`namedByFolder`: file names by clean absolute folder path).
void strikeOutNamed(const QHash<QString, QSet<QString>>& namedByFolder);
// The file names the journal of `folder` holds, each a plain file name.
QStringList entries(const QString& folder);
// Empties the journal of `folder`.
void clear(const QString& folder);

}  // namespace SBMediaJournal
