/*
 * Wraps presenting, dismissing and alerting in signals that finish from the matching callback. The
 * signal functions share onPresenter, which moves the work to the main thread and resolves the
 * weak presenter at subscription, so building a signal shows nothing and each subscription repeats
 * the work. sb_presentError is the exception: it acts at once, on the calling thread, and reports
 * nothing back.
 */
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertController.h"

using platform::reactive::Disposable;
using platform::reactive::Scheduler;
using platform::reactive::Signal;
using platform::reactive::Subscriber;
using platform::ui::AlertAction;
using platform::ui::AlertController;
using platform::ui::ViewController;

namespace {

// Runs `work` with the presenter on the main thread when subscribed; without a
// presenter the subscription completes.
Signal onPresenter(const std::weak_ptr<ViewController>& presenter,
                   std::function<void(ViewController&, const Subscriber&)> work) {
  return Signal::create([presenter, work](const Subscriber& subscriber) {
           // The presenter is held strongly only while work runs. After that, completion is up to
           // work, which has to pass the subscriber to a callback or the signal stays open.
           if (const auto screen = presenter.lock()) {
             work(*screen, subscriber);
           } else {
             subscriber.sendCompleted();
           }
           // Nothing is tied to the disposable, so ending the subscription early does not take
           // back a screen already presented.
           return Disposable();
         })
      .subscribeOn(Scheduler::main());
}

// Without a handler the button gets an empty one, as in sb_presentError, where nobody waits for
// the answer.
std::shared_ptr<AlertController> messageAlert(const QString& title, const QString& message,
                                              AlertAction::Handler onOK = {}) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(
      AlertAction::make(SBCoreKitConstants::localizedString(QStringLiteral("OK")), AlertAction::Style::Default, onOK));
  return alert;
}

}  // namespace

Signal sb_presentMessage(const std::weak_ptr<ViewController>& presenter, const QString& message, const QString& title) {
  // The public function takes the message before the title, while messageAlert takes the title
  // first.
  return onPresenter(presenter, [message, title](ViewController& screen, const Subscriber& subscriber) {
    screen.present(messageAlert(title, message,
                                [subscriber](AlertAction&) {
                                  subscriber.sendNext(true);
                                  subscriber.sendCompleted();
                                }),
                   true);
  });
}

void sb_presentError(const std::weak_ptr<ViewController>& presenter, const platform::foundation::Error& error) {
  if (const auto screen = presenter.lock()) {
    screen->present(messageAlert(SBCoreKitConstants::localizedString(QStringLiteral("Error")), error.description()),
                    true);
  }
}

Signal sb_signalPresentViewController(const std::weak_ptr<ViewController>& presenter,
                                      std::shared_ptr<ViewController> screen, bool animated) {
  // The signal itself holds the screen to present, so it stays alive until the signal is released,
  // even if nobody subscribes.
  return onPresenter(presenter, [screen, animated](ViewController& from, const Subscriber& subscriber) {
    from.present(screen, animated, [subscriber] { subscriber.sendCompleted(); });
  });
}

Signal sb_signalDismissViewController(const std::weak_ptr<ViewController>& presenter, bool animated) {
  return onPresenter(presenter, [animated](ViewController& from, const Subscriber& subscriber) {
    from.dismiss(animated, [subscriber] { subscriber.sendCompleted(); });
  });
}
