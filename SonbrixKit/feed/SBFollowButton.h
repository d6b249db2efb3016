#pragma once

#include "platform/ui/controls/Button.h"

// The follow button beside a post's owner: blue "Follow" with the add image, or
// green "Following". Its host binds `following` and connects the tap. Main thread.
class SBFollowButton : public platform::ui::Button {
 public:
  explicit SBFollowButton(const QRectF& frame = {});

  bool following() const { return following_; }
  // Restyles the button at once, without animation.
  void setFollowing(bool following);

 private:
  bool following_ = false;
};
