#pragma once

#include "platform/foundation/ObserverList.h"

#include <functional>
#include <memory>

class SBVideoPreviewView;

// Waits, once, for a preview view's player to be ready to play or for its layer
// to be ready for display, and runs the block then; at once when it already is.
// Kept blocks stay until the observer goes, which ends its observations. Main thread.
class SBVideoPreviewReadyObserver {
 public:
  // A missing block does nothing.
  void isVideoPreviewReadyForPlay(const std::shared_ptr<SBVideoPreviewView>& view, std::function<void()> block);
  // Gives the view's layer the view's player first when it is not ready yet.
  void isVideoPreviewReadyForDisplay(const std::shared_ptr<SBVideoPreviewView>& view, std::function<void()> block);

 private:
  void changed();

  std::weak_ptr<SBVideoPreviewView> videoPreviewView_;
  std::function<void()> readyForPlayblock_;
  std::function<void()> readyForDisplayblock_;
  platform::foundation::Observation statusObservation_;
  platform::foundation::Observation displayObservation_;
};
