#include "SonbrixKit/vine/SBVineFeature.h"

#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/vine/SBVineSession.h"

namespace SBVineFeature {

void install() { SBShareDialog::setVineSession(SBVineSession::sharedInstance()); }

}  // namespace SBVineFeature
