#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"

// The common base of the account screens that edit the signed-in user's profile.
class SBUserProfileBaseViewController : public SBBaseViewController {};
