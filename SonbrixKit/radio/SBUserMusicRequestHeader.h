#pragma once

#include "SonbrixKit/activity/SBCollabItemsHeader.h"

namespace platform::ui {
class ImageView;
}

// A section title of the song requests screen: the white bold title on the same
// red-pink-orange gradient as the collaboration screen's headers, with room for a
// picture before it.
class SBUserMusicRequestHeader : public SBCollabItemsHeader {
 public:
  explicit SBUserMusicRequestHeader(const QRectF& frame = {});

  platform::ui::ImageView& headerImage() const { return *headerImage_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> headerImage_;
};
