#pragma once

#include "studio/common/SBCacheTable.h"

// The caches of downloaded songs and music artwork; one design serves every cache.
using SBMusicCacheTable = SBCacheTable;
using SBMusicCacheMgmtTable = SBCacheMgmtTable;
