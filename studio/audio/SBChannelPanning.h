#pragma once

// How the channels of a multi-channel input are mixed to stereo: for each
// channel index a pan of -1 (left only), 0 (both sides) or 1 (right only); any
// value above 1 leaves the channel out.
class SBChannelPanning {
 public:
  virtual ~SBChannelPanning() = default;
  virtual int availableChannelCount() const = 0;
  virtual int panningForChannelIndex(int index) const = 0;
};
