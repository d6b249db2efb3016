/*
 * Builds the song artwork view by giving SBAppImageView a music loader.
 */
#include "studio/songs/SBMusicImageView.h"

#include "studio/common/SBMusicImageLoader.h"

SBMusicImageView::SBMusicImageView(const QRectF& frame)
    : SBAppImageView(frame, std::make_unique<SBMusicImageLoader>()) {}
