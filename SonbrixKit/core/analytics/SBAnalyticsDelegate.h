#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The host's receiver of the service library's analytics. Called on the analytics
// scheduler's thread, one call at a time, in the order the events were tracked; an
// implementation moves work to the main thread itself.
class SBAnalyticsDelegate {
 public:
  virtual ~SBAnalyticsDelegate() = default;
  // `properties` is none when the event was tracked without any.
  virtual void didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties) = 0;
  // A null id when the user signed out.
  virtual void didIdentifyUserWithID(const QString& userId) = 0;
};
