#pragma once

// The install's ad attribution, checked at every activation until one is reported:
// the platform's attribution token goes as plain text to the ad network's endpoint
// (the setting `adAttributionURL`, empty by default, so nothing is sent), and the
// attribution fields of its JSON answer become the analytics event
// "AppleSearchAdWithAdServicesAtrribute". A failed or empty attempt waits for the
// next activation. Main thread.
namespace SBAppAdAttribution {

void check();

}  // namespace SBAppAdAttribution
