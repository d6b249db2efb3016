#pragma once

#include <functional>
#include <vector>

namespace platform::photos {

enum class SortKey { CreationDate, ModificationDate, Duration, PixelWidth, PixelHeight, LocalizedTitle };

struct SortDescriptor {
  SortKey key = SortKey::CreationDate;
  bool ascending = true;
};

// What a fetch keeps and in which order. `T` is `PhotoAsset` or `AssetCollection`.
template <typename T>
struct FetchOptions {
  std::function<bool(const T&)> predicate;      // empty: every object
  std::vector<SortDescriptor> sortDescriptors;  // empty: the library's own order, oldest first
};

}  // namespace platform::photos
