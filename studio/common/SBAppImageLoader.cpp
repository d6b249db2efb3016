/*
 * Defines the one cache configuration that both the loader's constructor and its clearCache pass
 * to SBImageLoader.
 */
#include "studio/common/SBAppImageLoader.h"

const SBImageLoader::Configuration SBAppImageLoader::configuration{QStringLiteral("TempSBAppImages"), 50, 86400,
                                                                   QStringLiteral("com.sonbrix.appimagesread"),
                                                                   QStringLiteral("com.sonbrixed.appimageswrite")};
