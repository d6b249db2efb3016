/*
 * Gives each view model type its own entry in a screen table, paired with a factory that builds a
 * screen for it. The factories wrap the view model in a NamedScreen, either bare or as the root of
 * a navigation controller, so a test can read back through nameOf which entry was used and how it
 * was wrapped. registerScreens fills the table by kind: presentations, pushes, previews, then
 * alerts. A type may appear under more than one kind, with a different screen for each.
 */
#pragma once

// Stand-ins for the view models and screens of the feature folders, registered in the
// order and with the styles the program's tables use, so the view manager's tables
// can be driven before those screens exist.

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/ui/controllers/NavigationController.h"

#include <QString>

#include <memory>

namespace standins {

using ViewModel = SBNavigateableBaseViewModel;

// Each use makes a distinct type with an otherwise empty body, which is what lets the templated
// register calls tell the models apart. With Base given as ViewModel, the using line reads
// ViewModel::ViewModel, which names the inherited constructors even though ViewModel is an alias.
#define STAND_IN_VIEW_MODEL(Name, Base) \
  struct Name : Base {                  \
    using Base::Base;                   \
  };
STAND_IN_VIEW_MODEL(AuthenticationViewModel, ViewModel)
STAND_IN_VIEW_MODEL(PostPrivacyViewModel, ViewModel)
STAND_IN_VIEW_MODEL(PostActionViewModel, ViewModel)
STAND_IN_VIEW_MODEL(ReportReasonsViewModel, ViewModel)
STAND_IN_VIEW_MODEL(FeedPostEditViewModel, ViewModel)
STAND_IN_VIEW_MODEL(ProfileViewModel, ViewModel)
STAND_IN_VIEW_MODEL(ForgotPasswordViewModel, ViewModel)
STAND_IN_VIEW_MODEL(FeedUsersViewModel, ViewModel)
STAND_IN_VIEW_MODEL(ChannelsViewModel, ViewModel)
STAND_IN_VIEW_MODEL(AppsViewModel, ViewModel)
STAND_IN_VIEW_MODEL(UserSettingsViewModel, ViewModel)
STAND_IN_VIEW_MODEL(UserCollaborationSettingsViewModel, ViewModel)
STAND_IN_VIEW_MODEL(UserSettingsPushViewModel, ViewModel)
STAND_IN_VIEW_MODEL(CommentsViewModel, ViewModel)
STAND_IN_VIEW_MODEL(FeedPostViewModel, ViewModel)
STAND_IN_VIEW_MODEL(InstagramActivityViewModel, ViewModel)
STAND_IN_VIEW_MODEL(UnlistedViewModel, ViewModel)
#undef STAND_IN_VIEW_MODEL

struct WebContentViewModel : ViewModel {
  using ViewModel::ViewModel;
  // Stays false when the model is presented; the push factory in registerScreens turns it on.
  bool hideCloseButton = false;
};
struct FeedViewModel : ViewModel {
  using ViewModel::ViewModel;
  // Read when the push factory runs, so it has to be set before the push; a later change does not
  // alter the screen's name.
  bool presentAsCollectionView = false;
};
// This type and DetailFeedViewModel are also FeedViewModels, so a lookup that accepts base types
// would match them to the FeedViewModel entry too. Their own push entries are registered ahead of
// that one.
struct HashtagFeedViewModel : FeedViewModel {
  using FeedViewModel::FeedViewModel;
};
struct DetailFeedViewModel : FeedViewModel {
  using FeedViewModel::FeedViewModel;
};

// A screen known by the name of the screen class it stands in for.
class NamedScreen : public SBBaseViewController {
 public:
  // The view model may be null, as for a root screen that has none. Otherwise the screen shares
  // ownership and keeps the model alive for as long as it exists.
  NamedScreen(QString name, std::shared_ptr<SBBaseViewModel> viewModel)
      : name_(std::move(name)), viewModel_(std::move(viewModel)) {}
  const QString& name() const { return name_; }
  const std::shared_ptr<SBBaseViewModel>& viewModel() const { return viewModel_; }

 private:
  QString name_;
  std::shared_ptr<SBBaseViewModel> viewModel_;
};

// The screen's name, or "nav:" and its top screen's name for a navigation controller.
inline QString nameOf(const platform::ui::ViewController* screen) {
  // A null screen fails both casts without harm and ends as an empty string. A navigation
  // controller recurses into its top screen, so one showing "SBWebViewController" gives
  // "nav:SBWebViewController".
  if (const auto* named = dynamic_cast<const NamedScreen*>(screen)) return named->name();
  if (const auto* navigation = dynamic_cast<const platform::ui::NavigationController*>(screen))
    return QStringLiteral("nav:") + nameOf(navigation->topViewController());
  // "?" marks a screen that exists but is of neither known kind, which keeps it apart from no
  // screen at all.
  return screen ? QStringLiteral("?") : QString();
}

template <typename Model>
SBScreenTable::Factory<Model> screen(const QString& name) {
  // The name is captured by copy because the factory outlives this call; a captured reference
  // would dangle once the caller's temporary string is gone. Each call of the factory builds a new
  // screen.
  return [name](const std::shared_ptr<Model>& viewModel) { return std::make_shared<NamedScreen>(name, viewModel); };
}

template <typename Model>
SBScreenTable::Factory<Model> inNavigation(const QString& name) {
  // Same capture rule as in screen(), but the named screen becomes the root of a new navigation
  // controller, and it is the controller that the factory returns.
  return [name](const std::shared_ptr<Model>& viewModel) {
    return std::make_shared<platform::ui::NavigationController>(std::make_shared<NamedScreen>(name, viewModel));
  };
}

// Call this once on an empty table for each test, and reset the table afterwards when it is a
// shared one. UnlistedViewModel is left out of every kind, so it serves as the model with no
// entry.
inline void registerScreens(SBScreenTable& table) {
  using platform::ui::ModalPresentationStyle;
  using platform::ui::ModalTransitionStyle;
  // Shared by the two entries that cover the screen without a navigation controller. Entries given
  // {} take the default values of Presentation instead.
  const SBScreenTable::Presentation overFullScreen{ModalPresentationStyle::OverFullScreen,
                                                   ModalTransitionStyle::CrossDissolve, false, false};
  table.registerPresentation<AuthenticationViewModel>({},
                                                      inNavigation<AuthenticationViewModel>("SonbrixAuthentication"));
  table.registerPresentation<WebContentViewModel>({}, inNavigation<WebContentViewModel>("SBWebViewController"));
  table.registerPresentation<PostPrivacyViewModel>(overFullScreen,
                                                   screen<PostPrivacyViewModel>("SBMediaPostPrivacyController"));
  table.registerPresentation<PostActionViewModel>(overFullScreen,
                                                  screen<PostActionViewModel>("SBPostActionViewController"));
  table.registerPresentation<ReportReasonsViewModel>(
      {ModalPresentationStyle::FullScreen, ModalTransitionStyle::CoverVertical},
      inNavigation<ReportReasonsViewModel>("SBReportingViewController"));
  // The third value is true here, unlike in overFullScreen, and the fourth is left to its default.
  table.registerPresentation<FeedPostEditViewModel>(
      {ModalPresentationStyle::FullScreen, ModalTransitionStyle::CrossDissolve, true},
      inNavigation<FeedPostEditViewModel>("SBFeedPostEditController"));

  table.registerPush<ProfileViewModel>(screen<ProfileViewModel>("SBUserProfileViewController"));
  // Changes the view model itself, not just the screen, so the flag remains set on that object
  // after the push. The presentation entry for the same type leaves it alone.
  table.registerPush<WebContentViewModel>([](const std::shared_ptr<WebContentViewModel>& viewModel) {
    viewModel->hideCloseButton = true;
    return std::make_shared<NamedScreen>("SBWebViewController", viewModel);
  });
  table.registerPush<ForgotPasswordViewModel>(screen<ForgotPasswordViewModel>("SBUserProfileForgotViewController"));
  table.registerPush<HashtagFeedViewModel>(screen<HashtagFeedViewModel>("SBFeedCollectionViewController"));
  table.registerPush<DetailFeedViewModel>(screen<DetailFeedViewModel>("SBFeedViewController(detail)"));
  // The screen is chosen per call, not at registration. With the flag set, the name equals the one
  // used for HashtagFeedViewModel, so a test that must tell those two apart has to look at the
  // view model as well.
  table.registerPush<FeedViewModel>([](const std::shared_ptr<FeedViewModel>& viewModel) {
    return std::make_shared<NamedScreen>(
        viewModel->presentAsCollectionView ? "SBFeedCollectionViewController" : "SBFeedViewController", viewModel);
  });
  table.registerPush<FeedUsersViewModel>(screen<FeedUsersViewModel>("SBFeedUsersViewController"));
  table.registerPush<ChannelsViewModel>(screen<ChannelsViewModel>("SBChannelsViewController"));
  table.registerPush<AppsViewModel>(screen<AppsViewModel>("SBAppsViewController"));
  table.registerPush<UserSettingsViewModel>(screen<UserSettingsViewModel>("SBUserSettingsViewController"));
  table.registerPush<UserCollaborationSettingsViewModel>(
      screen<UserCollaborationSettingsViewModel>("SBUserSettingsSelectionViewController"));
  table.registerPush<UserSettingsPushViewModel>(screen<UserSettingsPushViewModel>("SBUserSettingsPushViewController"));
  table.registerPush<CommentsViewModel>(screen<CommentsViewModel>("SBCommentsViewController"));

  // ProfileViewModel and HashtagFeedViewModel also have push entries, under other names: a profile
  // gives "SBUserViewController" here but "SBUserProfileViewController" when pushed. The name
  // therefore shows which kind of entry was used.
  table.registerPreview<FeedPostViewModel>(screen<FeedPostViewModel>("SBFeedPostViewController"));
  table.registerPreview<ProfileViewModel>(screen<ProfileViewModel>("SBUserViewController"));
  table.registerPreview<HashtagFeedViewModel>(screen<HashtagFeedViewModel>("SBHashtagsFeedPostViewController"));

  table.registerAlert<InstagramActivityViewModel>(
      screen<InstagramActivityViewModel>("SBInstagramShareActivityViewController"));
}

}  // namespace standins
