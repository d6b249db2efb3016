/*
 * Keeps the cell classes and the chooser that other screens install, one process-wide slot for
 * each kind, and hands them to the feed's lists on request. Installing again replaces the earlier
 * value.
 */
#include "SonbrixKit/feed/SBFeedCellClasses.h"

#include "SonbrixKit/feed/SBPeopleUITableViewCell.h"

namespace {
using SBFeedCellClasses::OtherRow;

// A static inside a function is created on first use, so installing works even while other globals
// are still being initialised.
std::optional<SBAdapterCellClass>& userRowSlot() {
  static std::optional<SBAdapterCellClass> slot;
  return slot;
}
std::optional<SBAdapterCellClass>& gridPostSlot() {
  static std::optional<SBAdapterCellClass> slot;
  return slot;
}
OtherRow& otherRowSlot() {
  static OtherRow slot;
  return slot;
}
}  // namespace

namespace SBFeedCellClasses {

void installUserRow(SBAdapterCellClass cell) { userRowSlot() = std::move(cell); }

SBAdapterCellClass userRow() { return userRowSlot().value_or(SBAdapterCellClass::of<SBPeopleUITableViewCell>()); }

void installGridPost(std::optional<SBAdapterCellClass> cell) { gridPostSlot() = std::move(cell); }

std::optional<SBAdapterCellClass> gridPost() { return gridPostSlot(); }

void installOtherRow(OtherRow chooser) { otherRowSlot() = std::move(chooser); }
std::optional<SBAdapterCellClass> otherRow(const QVariant& item) {
  // Calling an empty std::function would throw, so without a chooser the answer is nullopt.
  return otherRowSlot() ? otherRowSlot()(item) : std::nullopt;
}
}  // namespace SBFeedCellClasses
