#pragma once

#include "platform/foundation/FileCache.h"

// The studio's URL-keyed file caches and their least-recently-used tables.
using SBCacheTable = platform::foundation::FileCache;
using SBCacheMgmtTable = platform::foundation::RecentUseTable;
