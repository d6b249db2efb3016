/*
 * Runs the screen flows that sign a user in, show a network's post screen and report what came of
 * it. Each public flow picks a sign-in signal for its network and gives it to postScreenFlow,
 * which builds and presents the screen once that signal completes. dimissControllerOnFinish then
 * waits for the first result or error, closes what was presented and reports through the dialog's
 * report. The post screen makers and network clients are shared by the whole process under one
 * mutex, and must be installed before a flow looks them up.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/share/SBAuthable.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareNavigationController.h"
#include "SonbrixKit/share/SBShareSignIn.h"
#include "SonbrixKit/share/SBShareSonbrixModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/views/DeviceScreen.h"

#include <map>
#include <mutex>

using platform::reactive::Signal;
using platform::ui::ViewController;

namespace {

// Guards the three statics below. They live inside functions, so each is built on first use and
// can be filled by code that runs during program start.
std::mutex flowsMutex;
std::map<SBShareDialog::Network, SBShareDialog::PostViewModelMaker>& postViewModels() {
  static std::map<SBShareDialog::Network, SBShareDialog::PostViewModelMaker> makers;
  return makers;
}
std::shared_ptr<SBAuthable>& vineSession() {
  static std::shared_ptr<SBAuthable> session;
  return session;
}
std::shared_ptr<SBAuthable>& instagramClient() {
  static std::shared_ptr<SBAuthable> client;
  return client;
}

// An outside network's client as installed, under the lock.
std::shared_ptr<SBAuthable> installed(std::shared_ptr<SBAuthable>& client) {
  // The caller obtains the reference without the lock, which is fine as it never changes; the
  // pointer behind it may be replaced, so it is copied under the lock.
  std::scoped_lock lock(flowsMutex);
  return client;
}

platform::reactive::Signal unavailable(const char* network) {
  const QString name = QString::fromUtf8(network);
  // The name fills the text's placeholder: "Vine" gives "Vine is unavailable".
  return Signal::error(SBErrorDomain::root().message(name, QStringLiteral("%1 is unavailable").arg(name)));
}

SBShareDialog::PostViewModelMaker postViewModelMaker(SBShareDialog::Network network) {
  std::scoped_lock lock(flowsMutex);
  const auto found = postViewModels().find(network);
  // Returns a copy, so the maker is called with the lock released. Called under it, a maker that
  // installed anything here would block itself, as std::mutex is not recursive. An unknown network
  // gives an empty function, which postScreenFlow tests for.
  return found == postViewModels().end() ? nullptr : found->second;
}

}  // namespace

void SBShareDialog::installPostViewModel(Network network, PostViewModelMaker maker) {
  std::scoped_lock lock(flowsMutex);
  // Installing again for the same network replaces the earlier maker; flows that have already
  // fetched theirs are not affected.
  postViewModels()[network] = std::move(maker);
}

void SBShareDialog::installSonbrixPostViewModel() {
  installPostViewModel(
      Network::Sonbrix, [](std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
                           std::shared_ptr<SBViewManager> viewManager) {
        auto model = std::make_shared<SBShareSonbrixModel>(std::move(sessionModel), std::move(content));
        return std::make_shared<SBShareSonbrixViewModel>(std::move(model), std::move(viewManager));
      });
}

void SBShareDialog::setVineSession(std::shared_ptr<SBAuthable> session) {
  std::scoped_lock lock(flowsMutex);
  // Passing null removes the client, after which the Vine flow fails as unavailable.
  vineSession() = std::move(session);
}

void SBShareDialog::setInstagramClient(std::shared_ptr<SBAuthable> client) {
  std::scoped_lock lock(flowsMutex);
  instagramClient() = std::move(client);
}

Signal SBShareDialog::postScreenFlow(Network network, const Signal& signedIn,
                                     const std::shared_ptr<ViewController>& presenter,
                                     const std::shared_ptr<SBContent>& content) const {
  // Sign-in values are dropped because the finishing step takes the first value it sees as the
  // flow's result; one let through would end the flow before the post screen had answered. An
  // error from sign-in skips this whole block, so no screen is built.
  return signedIn.ignoreValues().then([network, weakSession = session_, presenter, content]() -> Signal {
    // Locked only now, since sign-in can take as long as the user likes and the session may have
    // gone meanwhile.
    const auto session = weakSession.lock();
    if (!session) return Signal::error(SBSessionError::noActiveSession());
    const PostViewModelMaker maker = postViewModelMaker(network);
    if (!maker || !presenter) return Signal::error(SBSessionError::methodNotImplemented());
    // Built from the outside in: the view manager needs the navigation controller, the view model
    // needs the manager, and the screen is found from the view model. Only then can the screen be
    // placed in the still empty navigation controller.
    auto navigation = std::make_shared<SBShareNavigationController>();
    auto viewManager = std::make_shared<SBViewManager>(navigation, true);
    const auto viewModel = maker(SBSessionModel::create(session->registry()), content, viewManager);
    const auto match = SBScreenTable::shared().pushScreen(viewModel);
    // One null test covers three cases: no match in the table, a match without a screen, and a
    // screen that is not an SBBaseViewController and so has no result signal to follow.
    const auto screen = std::dynamic_pointer_cast<SBBaseViewController>(match ? match->screen : nullptr);
    if (!screen) return Signal::error(SBSessionError::methodNotImplemented());
    navigation->setViewControllers({screen}, false);
    // On a pad the stack appears as a form sheet; elsewhere the controller's own presentation
    // style stands.
    if (platform::ui::DeviceScreen::main().padIdiom) {
      navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    }
    // Subscribed before presenting, so a screen that ends at once is heard.
    const Signal result = screen->resultSignal().replayLazily();
    // The empty subscriber is there just to start the signal. What the screen sends is kept and
    // replayed to the real subscriber, which arrives only after this block has returned the
    // result.
    result.subscribe({});
    presenter->present(navigation, true);
    return result;
  });
}

std::shared_ptr<SBTask> SBShareDialog::dimissControllerOnFinish(const std::shared_ptr<ViewController>& presenter,
                                                                const Signal& flow, Completion completion) {
  const auto dismissed = [presenter](std::function<void()> then) {
    // Only what the flow presented: a presenter showing nothing would dismiss itself.
    if (presenter && presenter->presentedViewController()) {
      // The next step is passed on as the dismissal's completion, so the caller hears the result
      // once the screen is gone and can present something of its own from the same presenter.
      presenter->dismiss(true, std::move(then));
    } else {
      then();
    }
  };
  const Signal finishing = Signal::create([flow, dismissed](const platform::reactive::Subscriber& subscriber) {
    // Ends at the first value: for example, a result arrives, the stack is dismissed, and only
    // then are the value and the completion sent on to report. The flow's own completion is
    // ignored, because it comes straight after the value and would otherwise overtake the
    // dismissal.
    return flow.take(1).subscribe({[dismissed, subscriber](const QVariant& value) {
                                     dismissed([subscriber, value] {
                                       subscriber.sendNext(value);
                                       subscriber.sendCompleted();
                                     });
                                   },
                                   [dismissed, subscriber](const Error& error) {
                                     // Errors wait for the dismissal too. After a failed sign-in
                                     // that left nothing presented, the error goes out at once.
                                     dismissed([subscriber, error] { subscriber.sendError(error); });
                                   },
                                   [] {}});
  });
  return report(finishing, std::move(completion));
}

void SBShareDialog::shareToSonbrixFromViewController(const std::shared_ptr<ViewController>& presenter,
                                                     const std::shared_ptr<SBContent>& content,
                                                     Completion completion) const {
  const Signal signedIn =
      signIn_ ? signIn_->authenticateWithSonbrix(presenter) : Signal::error(SBSessionError::actionNotPossible());
  // A missing sign-in is not handled apart: its error travels through the same chain, so the
  // completion hears of it like any other failure.
  dimissControllerOnFinish(presenter, postScreenFlow(Network::Sonbrix, signedIn, presenter, content),
                           std::move(completion));
}

void SBShareDialog::shareToVineFromViewController(const std::shared_ptr<ViewController>& presenter,
                                                  const std::shared_ptr<SBContent>& content,
                                                  Completion completion) const {
  const std::shared_ptr<SBAuthable> vine = installed(vineSession());
  // With no client installed, the unavailable error stands in for the sign-in and the post screen
  // is never built.
  const Signal signedIn = vine ? vine->authenticateUser(presenter) : unavailable("Vine");
  dimissControllerOnFinish(presenter, postScreenFlow(Network::Vine, signedIn, presenter, content),
                           std::move(completion));
}

void SBShareDialog::shareToInstagramFromViewController(const std::shared_ptr<ViewController>& presenter,
                                                       const std::shared_ptr<SBContent>& content,
                                                       Completion completion) const {
  // Instagram signs in from its own screen, not before it.
  const Signal available = installed(instagramClient()) ? Signal::empty() : unavailable("Instagram");
  // With a client installed the signal is empty and completes at once, so the post screen opens
  // directly; the client is only tested for presence here.
  dimissControllerOnFinish(presenter, postScreenFlow(Network::Instagram, available, presenter, content),
                           std::move(completion));
}
