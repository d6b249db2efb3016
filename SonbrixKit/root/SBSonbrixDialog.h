#pragma once

#include "SonbrixKit/core/lists/SBSonbrixFeaturedPostsResult.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "platform/foundation/Error.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>
#include <optional>

class SBSessionDelegate;
class SBSessionModel;

// The host's way into the social section: it builds the window's social root and
// routes every result of the root's session to the host (the studio for the make
// tab), presents the section or one post modally and reports how it closed, and
// fetches the featured posts. Main thread; results reach the host on the main queue.
class SBSonbrixDialog {
 public:
  using Delegate = std::shared_ptr<SBSessionDelegate>;
  // A new session model over the shared session's registry.
  using NewSessionModel = std::function<std::shared_ptr<SBSessionModel>()>;
  // Sends the first page (SBPagination of SBMediaPost) of the featured-posts list.
  using FeaturedPostsFirstPage = std::function<platform::reactive::Signal()>;
  // Called once on the main thread: the result (null for an empty page) or the failure.
  using FeaturedPostsCompletion = std::function<void(std::shared_ptr<SBSonbrixFeaturedPostsResult> result,
                                                     std::optional<platform::foundation::Error> error)>;

  // The one dialog, over the shared session.
  static SBSonbrixDialog& sharedInstance();

  SBSonbrixDialog(NewSessionModel newSessionModel, FeaturedPostsFirstPage featuredPostsFirstPage,
                  std::shared_ptr<platform::reactive::Scheduler> mainScheduler = platform::reactive::Scheduler::main());

  // The window's root, on Discover once shown. Every result of its session goes to
  // `delegate` (`sonbrixSessionResult`) and the host's screen for it is presented
  // over the root. `completed` runs once, at the root's first appearance.
  std::shared_ptr<SBSonbrixTabBarController> createFeedViewController(
      Delegate delegate, SBSonbrixTabBarController::CompletedLoad completed = {}) const;

  // Presents `root` from `host`; its first result closes it and then goes to `delegate`.
  void openFeed(const std::shared_ptr<SBSonbrixTabBarController>& root, platform::ui::ViewController& host,
                Delegate delegate) const;
  // A new root on the Feed, Discover, Profile or Activity tab, presented as above.
  void openFeedFromViewController(platform::ui::ViewController& host, Delegate delegate) const;
  void openFeaturedFeedFromViewController(platform::ui::ViewController& host, Delegate delegate) const;
  void openProfileFromViewController(platform::ui::ViewController& host, Delegate delegate) const;
  void openActivitiesFromViewController(platform::ui::ViewController& host, Delegate delegate) const;
  // One post in a stack of its own over `host`, on a session model of its own.
  void openMediaPostFromViewController(platform::ui::ViewController& host, const QString& mediaPostId,
                                       Delegate delegate) const;

  // Disposing of the answer's subscription stops the request.
  platform::reactive::Disposable retrieveFeaturedPosts(FeaturedPostsCompletion completion) const;

 private:
  // Dismisses what `host` presents at the first result of `sessionModel`, then tells `delegate`.
  void reportFirstResult(const std::shared_ptr<SBSessionModel>& sessionModel, platform::ui::ViewController& host,
                         Delegate delegate) const;
  void openNewRoot(platform::ui::ViewController& host, Delegate delegate,
                   void (SBSonbrixTabBarController::*show)()) const;

  NewSessionModel newSessionModel_;
  FeaturedPostsFirstPage featuredPostsFirstPage_;
  std::shared_ptr<platform::reactive::Scheduler> mainScheduler_;
};
