#pragma once

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

// The library's text for an English key written in the profile screens' sources.
inline QString sbProfileText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromUtf8(key)); }
