/*
 * Gives the shared internet monitor the notification name of the music screens.
 */
#include "studio/songs/SBMusicNetworkReachability.h"

std::unique_ptr<SBNetworkReachability> SBMusicNetworkReachability::reachabilityForInternetConnection() {
  return SBNetworkReachability::reachabilityForInternetConnection(kSBNetworkAppMusicReachabilityChangedNotification);
}
