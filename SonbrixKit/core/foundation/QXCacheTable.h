#pragma once

#include "platform/foundation/FileCache.h"

// The service library's URL-keyed disk caches (the feed images' "TempSonbrixFeedImages")
// and their least-recently-used tables.
using QXCacheTable = platform::foundation::FileCache;
using QXCacheMgmtTable = platform::foundation::RecentUseTable;
