#pragma once

// What ends a flow's screens: the view managers of the social layer implement it,
// and a session model asks each of its flow to dismiss everything when the flow ends.
class SBFlowDismissing {
 public:
  virtual ~SBFlowDismissing() = default;
  // Dismisses every screen this view manager presented.
  virtual void dismissAll() = 0;
};
