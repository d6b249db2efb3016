#pragma once

#include "platform/reactive/Signal.h"

#include <QtGlobal>

#include <functional>

// What a paged operation of the API manager answers: a block that gives the cold
// signal of the first page and one that gives the signal of the page after a
// cursor (the "after" of the last page received). Each call builds a new request;
// the pair keeps no paging state of its own.
class SBSonbrixManagerRequest {
 public:
  using FirstPage = std::function<platform::reactive::Signal()>;
  using PageAfter = std::function<platform::reactive::Signal(qint64 cursor)>;

  SBSonbrixManagerRequest(FirstPage next, PageAfter nextAfter);
  // A list that holds nothing: both blocks give signals that complete at once.
  static SBSonbrixManagerRequest empty();

  platform::reactive::Signal next() const { return next_(); }
  platform::reactive::Signal nextAfter(qint64 cursor) const { return nextAfter_(cursor); }

 private:
  FirstPage next_;
  PageAfter nextAfter_;
};
