#pragma once

#include <QString>

// What a run of the program ended by force leaves behind: half-written files, the
// downloads of a rebuild and the folder of a project whose rebuild never finished.
// Only files the program itself names so; nothing a project refers to. Main thread,
// at start, before any project is loaded or written.
namespace SBProjectLeftovers {

// The file a project folder holds while a posted project is rebuilt into it.
inline const QString rebuildMarkerName = QStringLiteral("SBVocalyneRebuilding");

// Marks `folder` as holding a rebuild in progress, or no longer.
void markRebuilding(const QString& folder, bool rebuilding);
// Removes every leftover of an earlier run.
void sweep();

}  // namespace SBProjectLeftovers
