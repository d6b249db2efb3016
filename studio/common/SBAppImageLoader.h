#pragma once

#include "studio/common/SBImageLoader.h"

// Loads the images of SBAppImageView through the "TempSBAppImages" cache (50 entries, one day).
class SBAppImageLoader : public SBImageLoader {
 public:
  static const Configuration configuration;

  SBAppImageLoader() : SBImageLoader(configuration) {}
  static void clearCache() { SBImageLoader::clearCache(configuration); }
};
