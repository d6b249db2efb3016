#pragma once

#include <atomic>

// How the host presents the library: `singleAppMode` (off unless a host turns it on)
// keeps the social screens to this app's posts only and gives the social root's third
// tab the partner apps. Set before the social root is built.
class SBApplicationConfiguration {
 public:
  static SBApplicationConfiguration& sharedInstance();

  bool singleAppMode() const { return singleAppMode_; }
  void setSingleAppMode(bool on) { singleAppMode_ = on; }

 private:
  std::atomic<bool> singleAppMode_ = false;
};
