/*
 * Runs Instagram's sign-in page in a web view and reports the outcome as a signal that completes
 * or fails. Subscribing builds the screen and starts the load; the first navigation brings the
 * flow on screen, and from then on each address goes through the caller's intercept function. An
 * address it takes and the close button both lead to one shared ending, which closes the flow
 * before telling the subscriber. The web view and its navigation delegate live as long as the
 * subscription's disposable.
 */
#include "SonbrixKit/instagram/SBInstagramView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/share/SBInstagramText.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WebView.h"

#include <QLocale>

using namespace platform::ui;
using platform::reactive::Disposable;
using platform::reactive::Signal;
using platform::reactive::Subscriber;

namespace {

// Shows the flow at the first navigation and hands every address to the client.
class SignInNavigation : public WebViewNavigationDelegate {
 public:
  SignInNavigation(std::function<void()> firstNavigation, std::function<bool(const QUrl&)> intercept)
      : firstNavigation_(std::move(firstNavigation)), intercept_(std::move(intercept)) {}

  bool shouldStartNavigation(WebView&, const QUrl& url) override {
    // The callback is emptied before it runs, so later navigations, or one started from inside it,
    // cannot present the flow again.
    if (firstNavigation_) std::exchange(firstNavigation_, nullptr)();
    // The two results are opposites: an address the client takes (true) must not be loaded, so
    // this returns false for it.
    return !intercept_(url);
  }

 private:
  std::function<void()> firstNavigation_;
  std::function<bool(const QUrl&)> intercept_;
};

// Builds the page with a hint over its bottom edge and a close button that only calls `close`; the
// caller decides what closing means.
std::shared_ptr<ViewController> signInScreen(const std::shared_ptr<WebView>& webView, std::function<void()> close) {
  auto screen = std::make_shared<ViewController>();
  auto root = std::make_shared<View>(QRectF(0, 0, 320, 568));
  root->setBackgroundColor(Qt::white);
  webView->setFrame(root->bounds());
  webView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  root->addSubview(webView);
  const QRectF bounds = root->bounds();
  // Placed from the root's starting size of 320 by 568: x 8, y 488, width 304, height 80. The
  // flexible width and top margin set below keep it at the bottom when the screen takes its real
  // size.
  auto info = std::make_shared<Label>(QRectF(8, bounds.height() - 80, bounds.width() - 16, 80));
  info->setFont(Font(QStringLiteral("Avenir-Medium"), 14));
  info->setTextColor(Qt::black);
  info->setTextAlignment(TextAlignment::Center);
  info->setNumberOfLines(0);
  info->setText(sbInstagramText("Get your post featured and increase views and likes for your Instagram account"));
  info->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  root->addSubview(info);
  screen->setView(root);
  screen->setTitle(QLocale().toUpper(sbInstagramText("Sign In")));
  auto closeButton =
      BarButtonItem::withImage(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(),
                               BarButtonItem::Style::Plain, [close = std::move(close)](BarButtonItem&) { close(); });
  closeButton->setTintColor(Qt::white);
  closeButton->setAccessibilityLabel(sbInstagramText("Cancel"));
  screen->navigationItem().setLeftBarButtonItem(closeButton);
  return screen;
}

}  // namespace

Signal SBInstagramView::present(const QUrl& authorizePage, std::function<bool(const QUrl&)> intercept) {
  const auto self = std::static_pointer_cast<SBInstagramView>(shared_from_this());
  // Nothing is built until someone subscribes, and each subscription gets its own web view and
  // `ended` flag. The captured `self` keeps this object alive meanwhile.
  return Signal::create([self, authorizePage, intercept](const Subscriber& subscriber) {
           // Ends the flow once: the screen closes before the outcome passes on.
           auto ended = std::make_shared<bool>(false);
           const auto end = [self, subscriber, ended](std::optional<platform::foundation::Error> error) {
             // A tap on close can follow an address already taken while the screen is still
             // closing; the second call finds the flag set and does nothing, so the subscriber
             // hears one outcome.
             if (std::exchange(*ended, true)) return;
             // The outcome waits for the close to complete, so whatever the subscriber shows next
             // does not meet a screen still on its way out.
             self->closeView().subscribe({{}, {}, [subscriber, error] {
                                            if (error) {
                                              subscriber.sendError(*error);
                                            } else {
                                              subscriber.sendCompleted();
                                            }
                                          }});
           };
           auto webView = std::make_shared<WebView>();
           auto navigation = std::make_shared<SignInNavigation>([self] { self->presentView(); },
                                                                [intercept, end](const QUrl& url) {
                                                                  // Addresses the client leaves alone load normally
                                                                  // and the flow goes on; the first one it takes ends
                                                                  // it without an error.
                                                                  if (!intercept(url)) return false;
                                                                  end(std::nullopt);
                                                                  return true;
                                                                });
           self->setupView(Font(QStringLiteral("Avenir-Black"), 18), QColor(53, 91, 125), Qt::white);
           self->pushView(signInScreen(webView, [end] { end(SBSessionError::userCanceledAction()); }), false);
           // The delegate is set before the load, or the first navigation would pass unseen and
           // the flow would never be presented. The screen is pushed earlier still, so there is
           // something to present by then.
           webView->setNavigationDelegate(navigation.get());
           webView->load(authorizePage);
           // The web view is given a raw pointer to the delegate, so this closure owns both
           // objects. On disposal it stops the load and clears the pointer before the delegate can
           // be destroyed.
           return Disposable::action([webView, navigation] {
             webView->stopLoading();
             webView->setNavigationDelegate(nullptr);
           });
         })
      .subscribeOn(platform::reactive::Scheduler::main());
}
