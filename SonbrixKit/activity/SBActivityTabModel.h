#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/ObservableProperty.h"

struct SBActivityCount;
class SBActivityPushModel;

// The Activity tab's state above its lists: whether a registered user is signed in,
// the pushes counted since the activity screen last appeared (a push that started
// the program included) and the latest of them, and the unseen counts the service
// reported once, when the tab was made. Main thread.
class SBActivityTabModel : public SBBaseModel {
 public:
  explicit SBActivityTabModel(std::shared_ptr<SBSessionModel> sessionModel);
  ~SBActivityTabModel() override;

  bool userLoggedIn() const { return userLoggedIn_.get<bool>(); }
  platform::reactive::Signal userLoggedInSignal() const { return userLoggedIn_.signal(); }

  qint64 badgeCount() const { return badgeCount_.get<qint64>(); }
  void setBadgeCount(qint64 count) { badgeCount_.setValue(count); }
  platform::reactive::Signal badgeCountSignal() const { return badgeCount_.signal(); }

  // The latest push; null for none.
  std::shared_ptr<SBActivityPushModel> pushModel() const;
  void setPushModel(std::shared_ptr<SBActivityPushModel> push);
  platform::reactive::Signal pushModelSignal() const { return pushModel_.signal(); }

  // The unseen counts; null until they arrive, and for good when nobody was signed
  // in at creation or the request failed.
  std::shared_ptr<SBActivityCount> activityCount() const;
  void setActivityCount(std::shared_ptr<SBActivityCount> count);
  platform::reactive::Signal activityCountSignal() const { return activityCount_.signal(); }

 private:
  void takePendingPush();

  platform::reactive::ObservableProperty userLoggedIn_{false};
  platform::reactive::ObservableProperty badgeCount_{qint64(0)};
  platform::reactive::ObservableProperty pushModel_;
  platform::reactive::ObservableProperty activityCount_;
  platform::reactive::Disposable userBinding_;
  platform::reactive::Disposable countBinding_;
  platform::foundation::Observation pushObservation_;
};
