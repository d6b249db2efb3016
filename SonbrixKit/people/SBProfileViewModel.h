#pragma once

#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/ui/views/AttributedString.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QXKService;
class SBFeedUsersViewModel;
class SBFeedViewModel;
class SBProfileModel;
class SBUserViewModel;

// One profile page as its screen, header and card show it: the user's texts and
// counts, the action button, the three post tabs and the lists and screens the page
// opens. It is also the paged model of the page's post grid: the first page fetches
// the profile, then every page comes from the active tab. Made with `create`; main
// thread.
class SBProfileViewModel : public SBNavigateableBaseViewModel, public SBAsyncModel, public SBAdapterSelectDetail {
 public:
  using Tabs = std::vector<std::shared_ptr<SBFeedViewModel>>;
  using InformationScreen = std::function<std::shared_ptr<platform::ui::ViewController>()>;

  // The library's information screen that single-app mode offers on a profile;
  // installed by the folder that has it.
  static void installInformationScreen(InformationScreen make);

  static std::shared_ptr<SBProfileViewModel> create(std::shared_ptr<SBProfileModel> model,
                                                    std::shared_ptr<SBViewManager> viewManager);
  ~SBProfileViewModel() override;

  const std::shared_ptr<SBProfileModel>& profileModel() const { return profileModel_; }
  const std::shared_ptr<SBUserViewModel>& userViewModel() const { return userViewModel_; }

  // Texts: the name, the bio, the three captions and the three counts (plain
  // decimals; empty until the service has sent the count).
  platform::ui::AttributedString username() const;
  platform::ui::AttributedString about() const;
  platform::ui::AttributedString followersText() const;
  platform::ui::AttributedString followingsText() const;
  platform::ui::AttributedString collaboratorsText() const;
  platform::ui::AttributedString followersCountText() const;
  platform::ui::AttributedString followingCountText() const;
  platform::ui::AttributedString collaboratorsCountText() const;
  const QList<std::shared_ptr<QXKService>>& linkedServiceArray() const;
  const QStringList& instrumentArray() const;
  // A value now and each time the texts, services or instruments may have changed.
  platform::reactive::Signal profileSignal() const;

  // False while the page must ask the viewer to sign in instead: the signed-in
  // user's own profile, seen by someone without an account of their own.
  bool shouldShowProfilePage() const { return shouldShowProfilePage_.get<bool>(); }
  platform::reactive::Signal shouldShowProfilePageSignal() const { return shouldShowProfilePage_.signal(); }
  // The user has a playlist or public posts to play.
  bool showPlaylistButton() const;
  // The page shown as the Profile tab itself.
  bool isProfilePageDisplay() const { return isProfilePageDisplay_; }
  void setIsProfilePageDisplay(bool on) { isProfilePageDisplay_ = on; }
  // The profile was fetched since the last full refresh; the signal carries each change.
  bool fetchedProfile() const { return fetchedProfile_.get<bool>(); }
  platform::reactive::Signal fetchedProfileSignal() const { return fetchedProfile_.signal(); }
  // Single-app mode only: pushes the library's information screen.
  const std::optional<platform::reactive::Command>& informationCommand() const { return informationCommand_; }

  const Tabs& feedPostsViewModels() const { return tabs_; }
  std::shared_ptr<SBFeedViewModel> activeFeedPostViewModel() const;
  // The tab list, now and each time it is made anew.
  platform::reactive::Signal feedPostsViewModelsSignal() const { return tabsRevision_.signal(); }
  qint64 currentMode() const { return currentMode_; }
  // Makes that tab the active one; an index past the tabs is ignored.
  void changedToMode(qint64 index);
  // Selects this app's tab (the last) now, or as soon as the tabs are made.
  bool showCurrentAppTab() const { return showCurrentAppTab_; }
  void setShowCurrentAppTab(bool on);

  // The action button's styling now and at each change of who is signed in and of
  // the follow state.
  platform::reactive::Signal actionButtonType() const;
  // Blocks or unblocks; sends the new state.
  platform::reactive::Signal blockUser() const;
  void showReportUser();
  void showFollowers();
  void showFollowing();
  void showCollaborators();
  std::shared_ptr<SBFeedUsersViewModel> topUsersFollowing() const;
  void signInPressed();
  // Fetches the profile again (not the posts).
  platform::reactive::Signal fullProfileRefresh();

  // The first page fetches the profile before the posts; later pages only page.
  platform::reactive::Signal next() override;
  // Fetches the profile again, then the first page: the counts show what the service
  // holds now.
  platform::reactive::Signal refresh() override;
  bool hasMore() const override;
  platform::reactive::Signal shouldRefresh() override;
  platform::reactive::Signal itemDeleted() override;
  void selectDetail(std::shared_ptr<SBDataSource> dataSource, const QVariant& detail) override;
  std::shared_ptr<platform::ui::ViewController> commitDetail(std::shared_ptr<SBDataSource> dataSource,
                                                             const QVariant& detail) override;
  // Pushes this page.
  std::optional<platform::reactive::Signal> selectSignal() override;

 private:
  SBProfileViewModel(std::shared_ptr<SBProfileModel> model, std::shared_ptr<SBViewManager> viewManager);
  void bind();
  void makeTabs(const QVariant& feedModels);
  void setActive(const std::shared_ptr<SBFeedViewModel>& tab);
  // The profile's fetch (when not fetched yet, or `always`), then `page` of the active
  // tab; nothing while the page asks for sign-in.
  platform::reactive::Signal fetchThen(bool always,
                                       std::function<platform::reactive::Signal(SBFeedViewModel& tab)> page);
  platform::reactive::Signal fetchProfile();
  void pushUsers(const std::shared_ptr<SBFeedUsersViewModel>& users);

  std::shared_ptr<SBProfileModel> profileModel_;
  std::shared_ptr<SBUserViewModel> userViewModel_;
  platform::reactive::ObservableProperty shouldShowProfilePage_{false};
  platform::reactive::ObservableProperty active_;
  platform::reactive::ObservableProperty tabsRevision_{0};
  Tabs tabs_;
  qint64 currentMode_ = 0;
  bool showCurrentAppTab_ = false;
  bool isProfilePageDisplay_ = false;
  platform::reactive::ObservableProperty fetchedProfile_{false};
  std::optional<platform::reactive::Command> informationCommand_;
  std::vector<platform::reactive::Disposable> bindings_;
};

Q_DECLARE_METATYPE(std::shared_ptr<SBFeedViewModel>)
