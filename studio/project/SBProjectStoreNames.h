#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// What the project stores name on disk.
namespace SBProjectStoreNames {

// The file names the records of each open store hold in any attribute, however deep
// (a name, a path and an address each name their last component), by the store's
// clean absolute folder path; none while a store cannot be read or a change is not
// saved, since the store on disk may then name more. Main thread.
std::optional<QHash<QString, QSet<QString>>> namesByFolder();

}  // namespace SBProjectStoreNames
