#pragma once

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

// The collaboration screens' texts, looked up by their English key.
inline QString sbCollabText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromUtf8(key)); }
