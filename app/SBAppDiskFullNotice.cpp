/*
 * Listens for the store's error notification and turns a full-disk failure into an alert. Each
 * notification passes two gates, the kind of error and whether an alert is still up, before the
 * window is asked for its topmost controller to present on.
 */
#include "app/SBAppDiskFullNotice.h"

#include "platform/foundation/Localization.h"
#include "platform/store/StoreError.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/Window.h"
#include "studio/project/SBAsset.h"

using platform::foundation::Localization::localizedString;
using platform::ui::AlertAction;
using platform::ui::AlertController;

// The observation is the last member declared, so both weak pointers are already built when its
// callback, which captures this object, can first run.
SBAppDiskFullNotice::SBAppDiskFullNotice(std::weak_ptr<platform::ui::Window> window)
    : window_(std::move(window)),
      observation_(platform::foundation::NotificationCenter::defaultCenter().addObserver(
          SBAsset::storeErrorNotification, nullptr, nullptr,
          [this](const platform::foundation::Notification& notification) { storeFailed(notification); })) {}

void SBAppDiskFullNotice::storeFailed(const platform::foundation::Notification& notification) {
  // Domain and code must both match, since a code's number has meaning only within its own domain.
  const bool diskFull =
      notification.userInfo.value(SBAsset::storeErrorDomainKey).toString() == platform::store::storeErrorDomain &&
      notification.userInfo.value(SBAsset::storeErrorCodeKey).toInt() ==
          static_cast<int>(platform::store::StoreErrorCode::DiskFull);
  if (!diskFull || !shown_.expired()) return;
  const auto window = window_.lock();
  platform::ui::ViewController* top = window ? window->topPresentedViewController() : nullptr;
  // With the window gone or nothing on screen the notice is dropped and shown_ stays as it was, so
  // the next failed save tries again.
  if (!top) return;
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Disk Full")),
      localizedString(QStringLiteral("There is no room left on the disk that holds your projects, so your latest "
                                     "change is not saved yet. Your project is kept as it is: free some space and "
                                     "your next change saves it.")),
      AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
  // Held weakly: once the dismissed alert is released the pointer expires, and a later failure can
  // show a new one.
  shown_ = alert;
  top->present(alert, true);
}
