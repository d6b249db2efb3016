/*
 * Defines the one configuration that both the constructor and clearCache() pass on, so both work
 * on the same cache.
 */
#include "studio/common/SBMusicImageLoader.h"

const SBImageLoader::Configuration SBMusicImageLoader::configuration{QStringLiteral("TempMusicImages"), 50, 86400,
                                                                     QStringLiteral("com.sonbrix.musicread"),
                                                                     QStringLiteral("com.sonbrixed.musicwrite")};
