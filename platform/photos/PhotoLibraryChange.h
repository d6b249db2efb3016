#pragma once

#include "platform/photos/FetchResult.h"
#include "platform/photos/LibraryContents.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace platform::photos {

// How one fetch result reads after a library change. Removed indexes count in
// the result before the change; inserted and changed ones in the result after.
template <typename T>
struct FetchResultChangeDetails {
  std::shared_ptr<const FetchResult<T>> fetchResultBeforeChanges;
  std::shared_ptr<const FetchResult<T>> fetchResultAfterChanges;
  std::vector<int> removedIndexes;
  std::vector<int> insertedIndexes;
  std::vector<int> changedIndexes;
  bool hasIncrementalChanges = true;
  bool hasMoves = false;  // objects present before and after stand in another order
};

// The library before and after one change, as its observers receive it.
class PhotoLibraryChange {
 public:
  PhotoLibraryChange(std::shared_ptr<const LibraryContents> before, std::shared_ptr<const LibraryContents> after)
      : before_(std::move(before)), after_(std::move(after)) {}

  // Null when the change leaves what `result` holds as it was.
  template <typename T>
  std::shared_ptr<const FetchResultChangeDetails<T>> changeDetailsForFetchResult(
      const std::shared_ptr<const FetchResult<T>>& result) const {
    if (!result) return nullptr;
    auto details = std::make_shared<FetchResultChangeDetails<T>>();
    details->fetchResultBeforeChanges = result;
    details->fetchResultAfterChanges = result->fetchedAgain(*after_);
    const auto& before = result->objects();
    const auto& after = details->fetchResultAfterChanges->objects();
    QHash<QString, const T*> beforeByIdentifier;
    QSet<QString> afterIdentifiers;
    for (const auto& object : before) beforeByIdentifier.insert(object->localIdentifier, object.get());
    for (const auto& object : after) afterIdentifiers.insert(object->localIdentifier);
    std::vector<QString> keptBefore, keptAfter;
    for (int i = 0; i < static_cast<int>(before.size()); ++i) {
      if (!afterIdentifiers.contains(before[i]->localIdentifier)) {
        details->removedIndexes.push_back(i);
      } else {
        keptBefore.push_back(before[i]->localIdentifier);
      }
    }
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
      const QString& identifier = after[i]->localIdentifier;
      const T* previous = beforeByIdentifier.value(identifier);
      if (!previous) {
        details->insertedIndexes.push_back(i);
        continue;
      }
      keptAfter.push_back(identifier);
      if (*previous != *after[i]) details->changedIndexes.push_back(i);
    }
    details->hasMoves = keptBefore != keptAfter;
    const bool untouched = details->removedIndexes.empty() && details->insertedIndexes.empty() &&
                           details->changedIndexes.empty() && !details->hasMoves;
    return untouched ? nullptr : details;
  }

  const LibraryContents& contentsBefore() const { return *before_; }
  const LibraryContents& contentsAfter() const { return *after_; }

 private:
  std::shared_ptr<const LibraryContents> before_;
  std::shared_ptr<const LibraryContents> after_;
};

}  // namespace platform::photos
