#pragma once

#include "studio/common/SBAppNetworkURLConnection.h"

// The connection every catalogue transfer runs on: one request, progress and the one
// final call on the main thread while the application is active.
using SBMusicURLConnection = SBAppNetworkURLConnection;
