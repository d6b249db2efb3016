#pragma once

#include "studio/common/SBNetworkReachability.h"

#include <QString>

#include <memory>

inline const QString kSBNetworkAppMusicReachabilityChangedNotification =
    QStringLiteral("kSBNetworkAppMusicReachabilityChangedNotification");

// The internet monitor of the catalogue screens: each screen makes its own, which
// posts kSBNetworkAppMusicReachabilityChangedNotification on every change.
namespace SBMusicNetworkReachability {

// Null when the route cannot be watched.
std::unique_ptr<SBNetworkReachability> reachabilityForInternetConnection();

}  // namespace SBMusicNetworkReachability
