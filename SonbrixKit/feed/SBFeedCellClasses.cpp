#include "SonbrixKit/feed/SBFeedCellClasses.h"

#include "SonbrixKit/feed/SBPeopleUITableViewCell.h"

namespace {
std::optional<SBAdapterCellClass>& userRowSlot() {
  static std::optional<SBAdapterCellClass> slot;
  return slot;
}
std::optional<SBAdapterCellClass>& gridPostSlot() {
  static std::optional<SBAdapterCellClass> slot;
  return slot;
}
}  // namespace

namespace SBFeedCellClasses {

void installUserRow(SBAdapterCellClass cell) { userRowSlot() = std::move(cell); }

SBAdapterCellClass userRow() { return userRowSlot().value_or(SBAdapterCellClass::of<SBPeopleUITableViewCell>()); }

void installGridPost(std::optional<SBAdapterCellClass> cell) { gridPostSlot() = std::move(cell); }

std::optional<SBAdapterCellClass> gridPost() { return gridPostSlot(); }

}  // namespace SBFeedCellClasses
