#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controllers/TabBarController.h"

#include <QString>

#include <functional>
#include <memory>

class SBSessionModel;

// The root of the social section and the window's root: Feed, Discover, the "make"
// tab, Activity and Profile. It owns the section's session model; picking "make"
// never selects that tab but cancels the session, which the entry dialog turns into
// the host's studio screen. Everything shown over the section goes through
// `handleSessionDelegateController`, which closes what is presented first. Made with
// `create`; main thread only.
class SBSonbrixTabBarController : public platform::ui::TabBarController, public platform::ui::TabBarControllerDelegate {
 public:
  enum Tab { FeedTab = 0, DiscoverTab = 1, MakeTab = 2, ActivityTab = 3, ProfileTab = 4 };
  static inline const QString makePlaceHolderIdentifier = QStringLiteral("makePlaceHolderView");
  // The host's first-appearance block: answers whether an interrupted recording waits.
  using CompletedLoad = std::function<bool()>;

  static std::shared_ptr<SBSonbrixTabBarController> create(std::shared_ptr<SBSessionModel> sessionModel);

  // Arms the make tab's hand-over and returns the section's session model.
  std::shared_ptr<SBSessionModel> startSession();
  const std::shared_ptr<SBSessionModel>& sessionModel() const { return sessionModel_; }
  void setCompletedLoad(CompletedLoad block) { completedLoad_ = std::move(block); }
  // Keeps what the entry dialog listens to for as long as this root lives.
  void keepSubscription(platform::reactive::Disposable subscription) { subscription_ = std::move(subscription); }

  // Select a tab in code and count it.
  void showUserFeed();
  void showFeaturedFeed();
  void showActivities();
  void showProfile();
  // As if the user picked the make tab.
  void showCreateControllerForApp();
  void showMediaPostWithID(const QString& postId);
  // Welcomes a new account with the recommended artists pager, over the section.
  void displayRecommendedUsers();
  // The recommended artists pager for a new account: at once (`now`), or the next
  // time the Discover screen shows.
  void setDisplayTopUsersIntro(bool now);
  // The song requests screen in a modal stack of its own, over the section.
  void displayUserSongRequests();
  // Shows the Activity tab for a push, closing what is presented.
  void showActivitesTabForPushType(int segment);
  void showActivitiesControllerForPushType(int segment);
  // Presents `controller` over whatever the root presents now.
  void handleSessionDelegateController(std::shared_ptr<platform::ui::ViewController> controller);
  // The radio with the playlist played last (the quick action that views playlists).
  void showPlaylistForShortCut();
  // Opens the radio for the display request's object: a profile's user plays that
  // user's playlist (or theirs when it is the signed-in user); anything else, the
  // playlist played last. An open radio switches to a profile's playlist in place.
  void sbApplicationRequestDisplayRadio(const platform::foundation::Notification& notification);
  void handleRadioDisplayForNotificationObject(const QVariant& object);
  // The open collaborations in a modal stack of their own, with the signed-in user's
  // collaboration settings already open when `showCollabSettingsMenu` is set.
  void displayAvailableCollaborations(bool showCollabSettingsMenu);
  // Has the Discover tab offer the music-library card, unless access was asked for or
  // is settled; the host calls it once onboarding is over.
  void checkShouldShowMusicPermission();

  // The identifier of the tab last picked; the make tab's cancels the session.
  const QString& restorationIdentifier() const { return restorationIdentifier_; }
  void setRestorationIdentifier(const QString& identifier);

  bool isFirstTimeLoad() const { return isFirstTimeLoad_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  bool tabBarControllerShouldSelect(platform::ui::TabBarController&, platform::ui::ViewController& tab) override;
  void tabBarControllerDidSelect(platform::ui::TabBarController&, platform::ui::ViewController& tab) override;

 private:
  explicit SBSonbrixTabBarController(std::shared_ptr<SBSessionModel> sessionModel);
  void selectAndTrack(Tab tab);
  // Dismisses what the root presents (through a modal feed's own view manager), then runs `then`.
  void closePresented(std::function<void()> then);
  // The Activity tab's picture follows its screen's new-activity state.
  void bindActivityTabItem();

  std::shared_ptr<SBSessionModel> sessionModel_;
  platform::foundation::Observation radioRequests_;
  CompletedLoad completedLoad_;
  platform::reactive::ScopedDisposable subscription_;
  platform::reactive::ScopedDisposable activityItemBinding_;
  QString restorationIdentifier_;
  bool isFirstTimeLoad_ = false;
  bool sessionStarted_ = false;
};
