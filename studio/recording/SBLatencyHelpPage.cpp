/*
 * Opens the help page at the audio latency address that the shared settings supply.
 */
#include "studio/recording/SBLatencyHelpPage.h"

#include "studio/common/SBHelpPage.h"
#include "studio/common/SBVocalyneSettings.h"

void sbPresentLatencyHelpPage(platform::ui::ViewController& presenter) {
  sbPresentHelpPage(presenter, SBVocalyneSettings::sharedSettings().audioLatencyHelpURL());
}
