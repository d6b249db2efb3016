#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"

#include <QVariant>

#include <functional>
#include <optional>

// The cells of other folders that the feed's screens show: the user row of the
// profiles folder and the post grid cell of the grid screen, installed by them at
// start. Main thread.
namespace SBFeedCellClasses {
// The row of the users lists; the people row until the profiles folder installs its own.
void installUserRow(SBAdapterCellClass cell);
SBAdapterCellClass userRow();
// The post cell of grids; none until the grid screen installs it.
void installGridPost(std::optional<SBAdapterCellClass> cell);
std::optional<SBAdapterCellClass> gridPost();
// The cell of a feed row that other folders add (a request to collaborate); none
// leaves the feed's own choice.
using OtherRow = std::function<std::optional<SBAdapterCellClass>(const QVariant& item)>;
void installOtherRow(OtherRow chooser);
std::optional<SBAdapterCellClass> otherRow(const QVariant& item);
}  // namespace SBFeedCellClasses
