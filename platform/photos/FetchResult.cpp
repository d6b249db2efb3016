/*
 * Orders two library objects by one sort key, as the sort in FetchResult needs it.
 */
#include "platform/photos/FetchResult.h"

namespace platform::photos {

namespace {
template <typename V>
int threeWay(const V& a, const V& b) {
  // Needs only operator<: 3 against 5 gives -1, 5 against 3 gives 1, equal values give 0.
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

int compareBy(const PhotoAsset& a, const PhotoAsset& b, SortKey key) {
  switch (key) {
    case SortKey::CreationDate:
      return threeWay(a.creationDate, b.creationDate);
    case SortKey::ModificationDate:
      return threeWay(a.modificationDate, b.modificationDate);
    case SortKey::Duration:
      return threeWay(a.duration, b.duration);
    case SortKey::PixelWidth:
      return threeWay(a.pixelWidth, b.pixelWidth);
    case SortKey::PixelHeight:
      return threeWay(a.pixelHeight, b.pixelHeight);
    case SortKey::LocalizedTitle:
      // Library items have no order by title: 0 counts as a tie, so the sort goes on to its next
      // descriptor.
      break;
  }
  return 0;
}

int compareBy(const AssetCollection& a, const AssetCollection& b, SortKey key) {
  return key == SortKey::LocalizedTitle ? a.localizedTitle.localeAwareCompare(b.localizedTitle) : 0;
}

}  // namespace platform::photos
