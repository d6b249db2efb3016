#pragma once

#include <QString>
#include <QStringList>

// What a run of the program ended by force leaves behind: half-written files, the
// downloads of a rebuild, the folder of a project whose rebuild never finished, the
// media that run wrote down in a project's journal before writing them and no save
// named (the composites, fills, trimmed sound, effect renders and posters of work that
// was never saved), and a take waiting to be accepted whose files are gone. Only what
// the program can make again is removed: a take's own recording goes back to its
// project or into a folder the person can find (SBTakeRecovery), and one that cannot
// go there stays written down for the next start to try again. Never a file a
// project's store names, nor media no journal accounts for, nor anything in a folder
// whose store cannot be read or names no project of that folder: a store that lost
// its records must not cost the media they named. Main thread, at start, by the one
// run that holds the projects' folder, before any project is changed.
namespace SBProjectLeftovers {

// The file a project folder holds while a posted project is rebuilt into it.
inline const QString rebuildMarkerName = QStringLiteral("SBVocalyneRebuilding");

// What the sweep has to tell the person.
struct Findings {
  int droppedTakes = 0;  // waiting takes that could not be accepted, their files gone
  int offeredTakes = 0;  // unsaved takes waiting again to be accepted in their cells
  int keptAside = 0;     // recordings moved to SBTakeRecovery::keptAsideFolder()
  // Project folders holding recordings that could not be moved there (the person's
  // documents folder read-only or full, say): they stay listed in the project folder's
  // journal, so the next sweep tries again, and deleting that project would delete them.
  QStringList notMovedFrom;
};

// Marks `folder` as holding a rebuild in progress, or no longer.
void markRebuilding(const QString& folder, bool rebuilding);
// Opens every project's store and removes every leftover of an earlier run.
Findings sweep();

}  // namespace SBProjectLeftovers
