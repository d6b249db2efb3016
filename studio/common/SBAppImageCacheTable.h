#pragma once

#include "studio/common/SBCacheTable.h"

// The caches of downloaded images and generated thumbnails; one design serves every cache.
using SBAppImageCacheTable = SBCacheTable;
using SBAppImageCacheMgmtTable = SBCacheMgmtTable;
