#pragma once

#include <QString>

// What a run of the program ended by force leaves behind: half-written files, the
// downloads of a rebuild, the folder of a project whose rebuild never finished, the
// media that run wrote down in a project's journal before writing them and no save
// named (the composites, fills, takes and sound of work that was never saved), and a
// take waiting to be accepted whose files are gone. Never a file a project's store
// names, nor media no journal accounts for: a store that lost its records must not
// cost the media they named. Main thread, at start, by the one run that holds the
// projects' folder, before any project is changed.
namespace SBProjectLeftovers {

// The file a project folder holds while a posted project is rebuilt into it.
inline const QString rebuildMarkerName = QStringLiteral("SBVocalyneRebuilding");

// Marks `folder` as holding a rebuild in progress, or no longer.
void markRebuilding(const QString& folder, bool rebuilding);
// Opens every project's store and removes every leftover of an earlier run; answers
// how many takes waiting to be accepted were dropped because their files are gone.
int sweep();

}  // namespace SBProjectLeftovers
