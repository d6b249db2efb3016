/*
 * Turns changes of a busy signal into show and hide calls on a notification bar; the first value
 * counts as the starting state and is skipped.
 */
#include "SonbrixKit/comments/SBBusyBar.h"

#include "SonbrixKit/social/widgets/SBNotificationBarView.h"
#include "platform/reactive/Scheduler.h"

platform::reactive::Disposable showNotificationBarWhile(const std::shared_ptr<SBNotificationBarView>& bar,
                                                        const platform::reactive::Signal& busy,
                                                        const QString& message) {
  // Held weakly so that the subscription does not keep the bar alive; a change arriving after the
  // bar is gone does nothing.
  const std::weak_ptr<SBNotificationBarView> weak = bar;
  return busy.distinctUntilChanged()
      .skip(1)
      .deliverOn(platform::reactive::Scheduler::main())
      .subscribeNext([weak, message](const QVariant& on) {
        const auto shown = weak.lock();
        if (!shown) return;
        if (on.toBool()) {
          shown->show(message, true);
        } else {
          shown->hide();
        }
      });
}
