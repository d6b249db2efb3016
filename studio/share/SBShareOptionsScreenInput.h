#pragma once

#include "studio/share/SBAppPostOptionsShareControllerDelegate.h"

#include <memory>

class SBVocalyneVideoView;

// What the opener hands the share-destination grid: its share delegate and the
// composition view to render from (both held weakly), and whether the grid is used
// without a signed-in user.
class SBShareOptionsScreenInput {
 public:
  virtual ~SBShareOptionsScreenInput() = default;
  virtual void setShareDelegate(std::weak_ptr<SBAppPostOptionsShareControllerDelegate> delegate) = 0;
  virtual void setHandleNonSignedInShare(bool nonSignedIn) = 0;
  virtual void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) = 0;
};
