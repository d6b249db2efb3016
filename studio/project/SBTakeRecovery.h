#pragma once

#include "studio/project/SBMediaJournal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class SBVocalyneAsset;

// What a run ended by force left of a person's takes that no store names: the camera
// and microphone files of a take it had not saved yet, what is left of a waiting take
// that lost a file, a take's sound cut for its cell. Nothing can make these again but
// a cut whose take's own sound is kept, so none other is removed: a take goes back to
// its project as the cell's take waiting to be accepted, or into a folder of the
// person's documents. Main thread, at start.
namespace SBTakeRecovery {

struct TakeFile {
  QString path;
  SBMediaJournal::Kind kind = SBMediaJournal::Kind::Unknown;
  QString spotID;  // empty when nothing says which cell
  bool fasterRecordPath = false;
  QVariantMap recorded = {};  // a camera file's: what the journal kept of its take (SBMediaJournal::Entry)
};

struct Outcome {
  int offered = 0;           // takes waiting again in their cells
  int keptAside = 0;         // files moved to keptAsideFolder()
  QStringList offeredNames;  // the files of the offered takes, which the project now names
  QList<TakeFile> stayed;    // recordings that could not be moved to keptAsideFolder(): still where they were
};

// "Vocalyne recovered takes" in the person's documents folder.
QString keptAsideFolder();

// The files of one project folder: the last whole take recorded on the faster path
// (its camera file holds the whole grid, so it needs nothing the run kept in memory)
// waits again in its cell when the project has no waiting take and the cell exists;
// a cut of a cell whose take's sound is among `files` is removed; every other file that
// holds a picture or sound is moved to keptAsideFolder() (one that cannot be moved, the
// folder read-only or full, say, stays and is answered), and one that holds neither
// stays where it is. Saves the project when it offers a take, once the take's files and
// their names are on disk.
Outcome recover(SBVocalyneAsset& project, const QList<TakeFile>& files);

}  // namespace SBTakeRecovery
