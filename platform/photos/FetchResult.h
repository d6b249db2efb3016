#pragma once

#include "platform/photos/FetchOptions.h"
#include "platform/photos/LibraryContents.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace platform::photos {

// Order of two objects by one key: negative, zero or positive.
int compareBy(const PhotoAsset& a, const PhotoAsset& b, SortKey key);
int compareBy(const AssetCollection& a, const AssetCollection& b, SortKey key);

// The objects of one fetch, fixed at the moment of the fetch. It remembers how
// it was made, so a library change can tell what the same fetch finds afterwards.
// Safe to read from any thread.
template <typename T>
class FetchResult {
 public:
  using Object = std::shared_ptr<const T>;
  // The objects the fetch looks at, before its options apply.
  using Source = std::function<std::vector<Object>(const LibraryContents&)>;

  FetchResult(Source source, FetchOptions<T> options, const LibraryContents& contents)
      : source_(std::move(source)), options_(std::move(options)), objects_(select(contents)) {}

  int count() const { return static_cast<int>(objects_.size()); }
  // Null when `index` is not within 0 ..< count.
  Object objectAtIndex(long long index) const {
    return index >= 0 && index < count() ? objects_[static_cast<size_t>(index)] : nullptr;
  }
  Object firstObject() const { return objectAtIndex(0); }
  Object lastObject() const { return objectAtIndex(count() - 1); }
  const std::vector<Object>& objects() const { return objects_; }

  // The same fetch made again on `contents`.
  std::shared_ptr<const FetchResult> fetchedAgain(const LibraryContents& contents) const {
    return std::make_shared<const FetchResult>(source_, options_, contents);
  }

 private:
  std::vector<Object> select(const LibraryContents& contents) const {
    std::vector<Object> objects;
    for (const Object& object : source_(contents)) {
      if (!options_.predicate || options_.predicate(*object)) objects.push_back(object);
    }
    if (!options_.sortDescriptors.empty()) {
      std::stable_sort(objects.begin(), objects.end(), [this](const Object& a, const Object& b) {
        for (const SortDescriptor& descriptor : options_.sortDescriptors) {
          const int order = compareBy(*a, *b, descriptor.key);
          if (order != 0) return descriptor.ascending ? order < 0 : order > 0;
        }
        return false;
      });
    }
    return objects;
  }

  Source source_;
  FetchOptions<T> options_;
  std::vector<Object> objects_;
};

using AssetFetchResult = FetchResult<PhotoAsset>;
using CollectionFetchResult = FetchResult<AssetCollection>;

}  // namespace platform::photos
