#pragma once

#include "studio/common/SBAppImageView.h"

// The artwork view of the song screens: an SBAppImageView whose images come through
// the music artwork cache ("TempMusicImages").
class SBMusicImageView : public SBAppImageView {
 public:
  explicit SBMusicImageView(const QRectF& frame = {});
};
