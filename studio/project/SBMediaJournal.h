#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// The media files of project folders whose fate a save decides: those a run begins
// to write, written down in their folder's journal before their first byte, and
// those a change replaces, written down before the save that stops naming them. The
// next start can then tell what a run ended by force left behind (written down, and
// named by no store) from media a store names, or names no longer because the store
// lost it; and, among what it left, a take's own recording (which nothing can make
// again) from what the program can make again. A save strikes out what it names; the
// start's sweep reads and empties each journal. Any thread.
namespace SBMediaJournal {

inline const QString journalName = QStringLiteral("SBVocalyneInFlight");

// What a journal line says of its file.
enum class Kind {
  Unknown,      // written by an earlier version, which said nothing of its files
  Made,         // something the program makes from what it holds: it can make it again
  Replaced,     // a file a change replaces, deleted once the store is saved without it
  TakePicture,  // a take's camera file
  TakeSound,    // a take's microphone file
  TakeSoundCut  // a take's sound cut for its cell, which takes the microphone file's place
};

struct Entry {
  QString name;  // a plain file name
  Kind kind = Kind::Unknown;
  QString spotID;                 // the take's cell, for the take kinds
  bool fasterRecordPath = false;  // a take's camera file already holds the whole grid
  // For a take's camera file, once both its files are written: what its recording says
  // of itself (SBPendingTake::recordedPart); empty before, and in an earlier version's line.
  QVariantMap recorded = {};
};

// Writes `file` down in the journal of its folder; call before anything writes it.
void willWrite(const QUrl& file);
// Writes down a file of the take for cell `spotID`; call before anything writes it.
void willWriteTake(const QUrl& file, Kind kind, const QString& spotID, bool fasterRecordPath = false);
// Writes down the camera file `picture` of that take with what its recording says of
// itself (SBPendingTake::recordedPart), and its microphone file `sound` (if any) after it,
// as they were first written down; call once both are written, before the save that
// stores the take as waiting.
void describeTake(const QUrl& picture, const QUrl& sound, const QString& spotID, bool fasterRecordPath,
                  const QVariantMap& recorded);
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
// The files the journal of `folder` holds, each as its last line says, in the order
// of those lines. Anything but a regular file under the journal's name is set aside
// (renamed) and reads as an empty journal.
QList<Entry> entries(const QString& folder);
// Empties the journal of `folder` but for the lines of `kept`.
void clear(const QString& folder, const QList<Entry>& kept = {});

}  // namespace SBMediaJournal
