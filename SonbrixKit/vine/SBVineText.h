#pragma once

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

// The library's text for an English key written in the source.
inline QString sbVineText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromUtf8(key)); }

// What to do in the Vine app when Vine asks the account to pass its captcha page.
inline constexpr const char* sbVineCaptchaSteps =
    "Please complete these steps:\n\n1) Open the Vine App\n\n2) Sign out from your Vine account and sign back "
    "in\n\n3) Like one of your own posts\n\n4) Complete the steps for the captcha page";
