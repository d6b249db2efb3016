#pragma once

// What a player view tells its owner: the item is ready, the rate changed,
// playback reached the end, and the playback position (seconds). Main thread.
class SBPlayerViewDelegate {
 public:
  virtual ~SBPlayerViewDelegate() = default;
  virtual void playerReady() {}
  virtual void playerDidChangeRate(double rate) { (void)rate; }
  virtual void playerDidReachEnd() {}
  virtual void playerDidChangeProgress(double seconds) { (void)seconds; }
};

// The video player view's delegate has the same four operations.
using SBVideoPlayerViewDelegate = SBPlayerViewDelegate;
