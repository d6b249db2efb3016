#pragma once

#include "studio/common/SBVocalyneSettings.h"

namespace apptest {

// The studio as someone who has used it before finds it: onboarding done, the
// adverts, tips and first-time notices seen.
inline void markFirstRunNoticesSeen() {
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setDidCompleteOnboard(true);
  settings.setDidShowLentrixAd(true);
  settings.setDidShowStartRecordOnboard(true);
  settings.setDidShowQLMAd(true);
  settings.setDidShowCameraTip(true);
  settings.setDidShowAddGuideVideo(true);
}

}  // namespace apptest
