/*
 * Builds a navigation flow for a social network, presents it over the current window and lets
 * callers wait for its steps as signals. setupView makes the flow that the other instance methods
 * reach through one shared pointer, so it has to run first; until then pushing and popping do
 * nothing and the signals that wait on the flow just complete. Queued and subscribed work reads
 * that pointer when it runs, not when it was requested, so it sees a flow replaced or cleared in
 * between. closeView ends the cycle by clearing the pointer.
 */
#include "SonbrixKit/social/screens/SBSocialApplication.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Window.h"

using platform::reactive::Command;
using platform::reactive::Disposable;
using platform::reactive::Scheduler;
using platform::reactive::Signal;
using platform::reactive::Subscriber;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {
void styleBar(NavigationController& navigation, const platform::ui::Font& titleFont, const QColor& barTintColor,
              const QColor& tintColor) {
  auto& bar = navigation.navigationBar();
  bar.style().translucent = false;
  bar.style().barTintColor = barTintColor;
  bar.style().tintColor = tintColor;
  // The title shares tintColor with the bar; applyStyle stays last so that it follows all the
  // settings above.
  bar.setTitleTextAttributes(titleFont, tintColor);
  bar.applyStyle();
}

// The screen the window shows on top, from which a flow is presented.
ViewController* presentingScreen() {
  const platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
  // Without a key window root is null, both casts fail and the last loop does not run, so the
  // result is null and presentView presents nothing.
  ViewController* root = window ? window->rootViewController() : nullptr;
  // The kind of root decides how far presented screens are followed: one step from a navigation
  // controller's top screen, up to two from a tab bar, and to the end of the chain from any other
  // root.
  if (auto* navigation = dynamic_cast<NavigationController*>(root)) {
    ViewController* top = navigation->topViewController();
    return top && top->presentedViewController() ? top->presentedViewController() : top;
  }
  if (dynamic_cast<platform::ui::TabBarController*>(root)) {
    ViewController* screen = root;
    for (int level = 0; level < 2 && screen->presentedViewController(); ++level)
      screen = screen->presentedViewController();
    return screen;
  }
  // Over what a plain root already presents, such as a share flow.
  ViewController* screen = root;
  while (screen && screen->presentedViewController()) screen = screen->presentedViewController();
  return screen;
}
}  // namespace

SBSocialApplication::~SBSocialApplication() = default;

void SBSocialApplication::setupView(const platform::ui::Font& titleFont, const QColor& barTintColor,
                                    const QColor& tintColor) {
  // A second call replaces the flow, and later pushes, pops and dismissals act on the new one.
  navigationViewController_ = std::make_shared<NavigationController>();
  styleBar(*navigationViewController_, titleFont, barTintColor, tintColor);
  navigationViewController_->setModalPresentationStyle(platform::ui::DeviceScreen::main().padIdiom
                                                           ? platform::ui::ModalPresentationStyle::FormSheet
                                                           : platform::ui::ModalPresentationStyle::CurrentContext);
}

void SBSocialApplication::presentView() {
  // The block runs in a later turn of the main queue, so the presenter is looked up then. Holding
  // self strongly keeps this object alive until it has run.
  platform::foundation::DispatchQueue::main().async([self = shared_from_this()] {
    ViewController* presenter = presentingScreen();
    const auto& flow = self->navigationViewController_;
    // The flow may have been cleared by closeView since the call, and a controller must not be
    // asked to present itself.
    if (presenter && flow && presenter != flow.get()) presenter->present(flow, true);
  });
}

void SBSocialApplication::pushView(Screen screen, bool animated) {
  if (navigationViewController_ && screen) navigationViewController_->pushViewController(std::move(screen), animated);
}

void SBSocialApplication::popView() {
  if (navigationViewController_) navigationViewController_->popViewController(true);
}

Signal SBSocialApplication::popViewWaitForComplete() {
  // Nothing is popped until someone subscribes, and each subscription pops once more. The pop runs
  // inside the animator's block so that the animator's completion marks its end; if this object is
  // gone by then, nothing is popped but the signal still completes.
  return Signal::create([weakSelf = weak_from_this()](const Subscriber& subscriber) {
    platform::ui::Animator::shared().animate(
        0,
        [weakSelf] {
          if (const auto self = weakSelf.lock()) self->popView();
        },
        [subscriber](bool) { subscriber.sendCompleted(); });
    return Disposable();
  });
}

Signal SBSocialApplication::presentModally(Screen screen, const QColor& barTintColor, const QColor& tintColor,
                                           const platform::ui::Font& titleFont) {
  return Signal::create(
             [weakSelf = weak_from_this(), screen, barTintColor, tintColor, titleFont](const Subscriber& subscriber) {
               const auto self = weakSelf.lock();
               if (!self || !self->navigationViewController_) {
                 subscriber.sendCompleted();
                 return Disposable();
               }
               // Each subscription wraps the same screen in a new navigation controller, separate
               // from the flow's own stack.
               auto navigation = std::make_shared<NavigationController>(screen);
               styleBar(*navigation, titleFont, barTintColor, tintColor);
               self->navigationViewController_->present(navigation, true, [subscriber] { subscriber.sendCompleted(); });
               return Disposable();
             })
      .subscribeOn(Scheduler::main());
}

Signal SBSocialApplication::dismissFlow(bool forget) {
  return Signal::create([weakSelf = weak_from_this(), forget](const Subscriber& subscriber) {
           const auto self = weakSelf.lock();
           // Holds this object weakly, so a running dismissal does not keep it alive. The flow is
           // cleared before completion is sent, so a subscriber that reacts by reading
           // navigationViewController() already gets null after closeView.
           const auto finish = [weakSelf, forget, subscriber] {
             if (const auto self = weakSelf.lock(); self && forget) self->navigationViewController_.reset();
             subscriber.sendCompleted();
           };
           // The dismissal is asked of the screen that presented the flow, because the flow may
           // itself be presenting a modal from presentModally. No presenter means there is nothing
           // to dismiss, and finish runs directly.
           ViewController* presenting = self && self->navigationViewController_
                                            ? self->navigationViewController_->presentingViewController()
                                            : nullptr;
           if (presenting) {
             presenting->dismiss(true, finish);
           } else {
             finish();
           }
           return Disposable();
         })
      .subscribeOn(Scheduler::main());
}

Signal SBSocialApplication::dismissModal() { return dismissFlow(false); }

Signal SBSocialApplication::closeView() { return dismissFlow(true); }

Signal SBSocialApplication::actionDone(const Command& action, const Command& cancel) {
  // Each execution arrives as a signal wrapped in a QVariant; flattening passes on the values it
  // sends.
  const Signal values =
      action.executionSignals().flattenMap([](const QVariant& execution) { return execution.value<Signal>(); });
  // Errors of the cancel command arrive as plain values, so each is turned into a failing signal
  // to make the merged result fail.
  const Signal failures = cancel.errors().flattenMap(
      [](const QVariant& error) { return Signal::error(error.value<platform::foundation::Error>()); });
  // Whichever comes first decides: if an execution sends A and then B, the result is A and
  // completion, and a later cancel error is ignored. An execution that ends without a value leaves
  // the result waiting.
  return values.merge(failures).take(1);
}
