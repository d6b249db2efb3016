#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// What the project stores name on disk.
namespace SBProjectStoreNames {

// The file names the records of each open store hold in any attribute, however deep
// (a name, a path and an address each name their last component), by the store's
// clean absolute folder path. A folder whose store cannot be read is left out, and
// there is no answer at all while a change is not saved: the store on disk may then
// name more. Main thread.
std::optional<QHash<QString, QSet<QString>>> namesByFolder();

}  // namespace SBProjectStoreNames
