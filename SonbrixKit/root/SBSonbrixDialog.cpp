/*
 * Opens the social section for a host and carries session results back to it. The window's root
 * stays up and passes on its results as they come, while the modal ways in go through
 * reportFirstResult, which closes what the host presents before the delegate hears. In both cases
 * the results watched must come from the session model behind the screens on show. Featured posts
 * take a separate path with no screen: one page is fetched and turned into a result, a null or an
 * error.
 */
#include "SonbrixKit/root/SBSonbrixDialog.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionDelegate.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::foundation::Error;
using platform::ui::ViewController;

SBSonbrixDialog& SBSonbrixDialog::sharedInstance() {
  // Built on the first call and kept for the life of the program. Both lambdas ask for the shared
  // session's registry each time they run, so neither holds on to the registry of that first call.
  static SBSonbrixDialog dialog([] { return SBSessionModel::create(SBSession::sharedInstance()->registry()); },
                                [] {
                                  const auto& manager = SBSession::sharedInstance()->registry()->sonbrixManager();
                                  // Without a manager a single empty value stands in for the
                                  // request; retrieveFeaturedPosts then finds no page in it and
                                  // completes with a null result and no error.
                                  return manager ? manager->featuredPosts().next()
                                                 : platform::reactive::Signal::value(QVariant());
                                });
  return dialog;
}

SBSonbrixDialog::SBSonbrixDialog(NewSessionModel newSessionModel, FeaturedPostsFirstPage featuredPostsFirstPage,
                                 std::shared_ptr<platform::reactive::Scheduler> mainScheduler)
    : newSessionModel_(std::move(newSessionModel)),
      featuredPostsFirstPage_(std::move(featuredPostsFirstPage)),
      mainScheduler_(std::move(mainScheduler)) {}

std::shared_ptr<SBSonbrixTabBarController> SBSonbrixDialog::createFeedViewController(
    Delegate delegate, SBSonbrixTabBarController::CompletedLoad completed) const {
  auto root = SBSonbrixTabBarController::create(newSessionModel_());
  root->showUserFeed();
  const auto sessionModel = root->startSession();
  // The root keeps the subscription made below, so a strong pointer to it in the callback would
  // form a cycle and hold the root in memory.
  std::weak_ptr<SBSonbrixTabBarController> weakRoot = root;
  root->keepSubscription(sessionModel->analyticsResult()
                             .deliverOn(mainScheduler_)
                             .subscribeNext([weakRoot, delegate](const QVariant& value) {
                               const auto result = value.value<std::shared_ptr<SBSessionResult>>();
                               const auto shown = weakRoot.lock();
                               // A value that holds no result, or one that arrives after the root
                               // is gone, is dropped before the delegate hears of it.
                               if (!result || !shown) return;
                               // The delegate may be null here. The host's screen is obtained
                               // first, but it goes over the root only after the delegate has been
                               // told of the result.
                               auto controller = result->delegateAsMainApplication(delegate.get());
                               if (delegate) delegate->sonbrixSessionResult(*result);
                               if (controller) shown->handleSessionDelegateController(std::move(controller));
                             }));
  if (completed) root->setCompletedLoad(std::move(completed));
  return root;
}

void SBSonbrixDialog::reportFirstResult(const std::shared_ptr<SBSessionModel>& sessionModel, ViewController& host,
                                        Delegate delegate) const {
  // Needs a host already owned by a shared_ptr; otherwise shared_from_this throws
  // std::bad_weak_ptr. Held weakly, the host can go away while the section is open, and the
  // delegate is then not told.
  std::weak_ptr<ViewController> weakHost = host.shared_from_this();
  sessionModel->result().deliverOn(mainScheduler_).subscribeNext([weakHost, delegate](const QVariant& value) {
    const auto result = value.value<std::shared_ptr<SBSessionResult>>();
    const auto presenter = weakHost.lock();
    if (!result || !presenter) return;
    // Holds the result and the delegate by shared pointer, because it may run only after the
    // dismissal, when this callback has already returned.
    const auto report = [result, delegate] { result->delegate(delegate.get()); };
    // The finished flow's view managers may have closed the section already; the
    // host's own screen is never dismissed in its place.
    if (presenter->presentedViewController()) {
      // Passed as the completion, so the delegate hears once the section is out of the way and can
      // present from the host itself.
      presenter->dismiss(true, report);
    } else {
      report();
    }
  });
}

void SBSonbrixDialog::openFeed(const std::shared_ptr<SBSonbrixTabBarController>& root, ViewController& host,
                               Delegate delegate) const {
  // The model comes from the root itself, so the results reported are those of the screens being
  // presented.
  const auto sessionModel = root->startSession();
  host.present(root, true);
  reportFirstResult(sessionModel, host, std::move(delegate));
}

void SBSonbrixDialog::openNewRoot(ViewController& host, Delegate delegate,
                                  void (SBSonbrixTabBarController::*show)()) const {
  // The tab is picked through the member pointer before openFeed starts the session and presents:
  // openProfileFromViewController passes showProfile, so the root is already on the profile when
  // it appears.
  const auto root = SBSonbrixTabBarController::create(newSessionModel_());
  ((*root).*show)();
  openFeed(root, host, std::move(delegate));
}

void SBSonbrixDialog::openFeedFromViewController(ViewController& host, Delegate delegate) const {
  openNewRoot(host, std::move(delegate), &SBSonbrixTabBarController::showUserFeed);
}

void SBSonbrixDialog::openFeaturedFeedFromViewController(ViewController& host, Delegate delegate) const {
  openNewRoot(host, std::move(delegate), &SBSonbrixTabBarController::showFeaturedFeed);
}

void SBSonbrixDialog::openProfileFromViewController(ViewController& host, Delegate delegate) const {
  openNewRoot(host, std::move(delegate), &SBSonbrixTabBarController::showProfile);
}

void SBSonbrixDialog::openActivitiesFromViewController(ViewController& host, Delegate delegate) const {
  openNewRoot(host, std::move(delegate), &SBSonbrixTabBarController::showActivities);
}

void SBSonbrixDialog::openMediaPostFromViewController(ViewController& host, const QString& mediaPostId,
                                                      Delegate delegate) const {
  // One model serves both the post's screen and reportFirstResult; a second call to
  // newSessionModel_ would give another model, and the results of this screen would go unheard.
  const auto sessionModel = newSessionModel_();
  auto navigation = std::make_shared<SBFeedNavigationController>();
  auto manager = std::make_shared<SBViewManager>(navigation, true);
  auto viewModel =
      SBFeedViewModel::create(std::make_shared<SBSinglePostModel>(sessionModel, mediaPostId), std::move(manager));
  navigation->setViewControllers({SBFeedViewController::create(viewModel)}, false);
  host.present(navigation, true);
  reportFirstResult(sessionModel, host, std::move(delegate));
}

platform::reactive::Disposable SBSonbrixDialog::retrieveFeaturedPosts(FeaturedPostsCompletion completion) const {
  // Only the first value counts. A page of three posts completes with a result of three, while an
  // empty or missing page completes with null and no error.
  return featuredPostsFirstPage_()
      .take(1)
      .deliverOn(mainScheduler_)
      .subscribe({[completion](const QVariant& value) {
                    const auto page = value.value<std::shared_ptr<SBPagination>>();
                    const auto posts = page ? page->records<SBMediaPost>() : QList<std::shared_ptr<SBMediaPost>>();
                    completion(posts.isEmpty() ? nullptr : std::make_shared<SBSonbrixFeaturedPostsResult>(posts),
                               std::nullopt);
                  },
                  [completion](const Error& error) { completion(nullptr, error); },
                  {}});
}
