#pragma once

#include "studio/common/SBImageLoader.h"

// Loads the album artwork of the song screens through the "TempMusicImages" cache (50 entries, one day).
class SBMusicImageLoader : public SBImageLoader {
 public:
  static const Configuration configuration;

  SBMusicImageLoader() : SBImageLoader(configuration) {}
  static void clearCache() { SBImageLoader::clearCache(configuration); }
};
