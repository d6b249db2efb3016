#pragma once

namespace platform::mapping {

// While one lives on a thread, the records read on that thread are read leniently:
// a value that does not fit its property leaves the property as it was (and is
// logged), and an array of records keeps the elements that map, where a strict read
// fails the whole record. For lists from a server, where one odd record must not
// cost the others. The nesting and size limits hold either way.
class LenientMapping {
 public:
  LenientMapping();
  ~LenientMapping();
  LenientMapping(const LenientMapping&) = delete;
  LenientMapping& operator=(const LenientMapping&) = delete;

  static bool active();
};

}  // namespace platform::mapping
