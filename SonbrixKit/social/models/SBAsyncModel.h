#pragma once

#include "platform/reactive/Signal.h"

// What a paged model offers a list's data source. Pages are QVariantLists of items;
// a model that cannot refresh, page on or drop items keeps the defaults, which send
// nothing and complete.
class SBAsyncModel {
 public:
  virtual ~SBAsyncModel() = default;

  // One array: the next page, or the first page when nothing is loaded yet.
  virtual platform::reactive::Signal next() = 0;
  // One array: the first page again.
  virtual platform::reactive::Signal refresh() { return platform::reactive::Signal::empty(); }
  virtual bool hasMore() const { return false; }
  // Each value asks the list to refresh.
  virtual platform::reactive::Signal shouldRefresh() { return platform::reactive::Signal::empty(); }
  // Each value is an item the list must drop.
  virtual platform::reactive::Signal itemDeleted() { return platform::reactive::Signal::empty(); }
};
