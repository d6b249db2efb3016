/*
 * Looks up a collection's members and compares two snapshots by content, so that a fresh scan that
 * found nothing new can be told from a real change.
 */
#include "platform/photos/LibraryContents.h"

#include <algorithm>

namespace platform::photos {

namespace {
template <typename T>
bool sameObjects(const std::vector<std::shared_ptr<const T>>& a, const std::vector<std::shared_ptr<const T>>& b) {
  // The four-iterator form also rejects lists of unequal length. Shared pointers settle quickly;
  // only distinct objects are compared by value.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x == y || *x == *y; });
}
}  // namespace

const std::vector<AssetPointer>& LibraryContents::membersOf(const QString& collectionIdentifier) const {
  // Static, so the reference returned for an unknown identifier stays valid.
  static const std::vector<AssetPointer> none;
  const auto found = members.find(collectionIdentifier);
  return found == members.end() ? none : found->second;
}

bool LibraryContents::sameAs(const LibraryContents& other) const {
  if (!sameObjects(assets, other.assets) || !sameObjects(collections, other.collections)) return false;
  if (members.size() != other.members.size()) return false;
  return std::all_of(members.begin(), members.end(),
                     [&other](const auto& entry) { return sameObjects(entry.second, other.membersOf(entry.first)); });
}

}  // namespace platform::photos
