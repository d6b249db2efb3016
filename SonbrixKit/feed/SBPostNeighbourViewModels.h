#pragma once

#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>

class SBBaseViewModel;
class SBFeedPostModel;
class SBViewManager;

// The view models a post's actions open that the folders above this one build
// (reporting, caption editing, the collaboration offer, sharing, the store page,
// the owner's row, the promoting user's profile, and sign-in). Each folder installs its maker when the
// application starts; an action whose view model nobody installed opens nothing.
// Makers run on the main thread; installing happens before any screen exists.
class SBPostNeighbourViewModels {
 public:
  enum class Kind {
    ReportReasons,       // the post's report reasons, report type post; presented
    EditCaption,         // the caption editor; presented
    CollaborationOffer,  // the collaboration offer sheet; an action
    Share,               // the share action over the post's share model
    Store,               // the store page of the app that made the post; an action
    Owner,               // the owner's row (follow text, picture)
    PromotingUser,       // the profile of the user who promoted the post; pushed
  };
  using Maker = std::function<std::shared_ptr<SBBaseViewModel>(const std::shared_ptr<SBFeedPostModel>& post,
                                                               const std::shared_ptr<SBViewManager>& viewManager)>;

  static void install(Kind kind, Maker maker);
  // Presents the sign-in screen over the post's authentication model and answers the
  // session of its first sign-in, then completes; it fails when the user closes the
  // screen. Installed by the account screens; without it the answer fails with the
  // no-active-session error.
  using SignIn = std::function<platform::reactive::Signal(const std::shared_ptr<SBFeedPostModel>& post,
                                                          const std::shared_ptr<SBViewManager>& viewManager)>;
  static void installSignIn(SignIn signIn);
  static platform::reactive::Signal signIn(const std::shared_ptr<SBFeedPostModel>& post,
                                           const std::shared_ptr<SBViewManager>& viewManager);
  static std::shared_ptr<SBBaseViewModel> make(Kind kind, const std::shared_ptr<SBFeedPostModel>& post,
                                               const std::shared_ptr<SBViewManager>& viewManager);
};
