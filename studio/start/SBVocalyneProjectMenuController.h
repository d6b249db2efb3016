#pragma once

#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBViewController.h"
#include "studio/share/SBAppLoginWithShareControllerDelegate.h"
#include "studio/start/SBVocalyneProjectStitchInfoViewDelegate.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class SBVocalyneProjectView;
namespace platform::ui {
class StoreProductViewController;
}

// The start menu, root of the studio's navigation stack: the working project as a
// card (a tap continues it in the editor), "Record New", "Search for a song" and
// "Join Collaboration", Cancel to leave the studio and the information button. It is
// also where waiting work arrives: collaborate and import links, an interrupted take
// to resume, promotions of the maker's other apps. Main thread only.
class SBVocalyneProjectMenuController : public SBViewController,
                                        public SBVocalyneProjectStitchInfoViewDelegate,
                                        public SBAppLoginWithShareControllerDelegate {
 public:
  static inline const QString showFrameMenuSegue = QStringLiteral("showFrameMenu");
  static inline const QString showSongSearchSegue = QStringLiteral("showSongSearch");
  static inline const QString showEditorSegue = QStringLiteral("showEditor");
  static inline const QString showSettingsSegue = QStringLiteral("showSettings");
  static inline const QString showLoginCollabSegue = QStringLiteral("showLoginCollab");

  static std::shared_ptr<SBVocalyneProjectMenuController> create();
  // The launch work's first step: which other apps are installed, and the badge and
  // push state once onboarding is complete.
  static void trackAppInstalled();
  // Forgets that a promotion was offered in this run (tests).
  static void resetAppAdCheck();

  SBVocalyneProjectView& projectView();
  const QString& waitingCollabString() const { return waitingCollabString_; }
  void setWaitingCollabString(const QString& postID) { waitingCollabString_ = postID; }
  const QString& waitingImportString() const { return waitingImportString_; }
  void setWaitingImportString(const QString& postID) { waitingImportString_ = postID; }
  bool requestSaveLogin() const { return requestSaveLogin_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& leftCancelBarButtonItem() const {
    return leftCancelBarButtonItem_;
  }
  const std::shared_ptr<platform::ui::BarButtonItem>& rightBarButtonSettingsItem() const {
    return rightBarButtonSettingsItem_;
  }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;

  // Actions.
  void didSelectNewVideo();
  void didSelectSearchForSongVideo();
  void didSelectJoinCollaboration();
  void didTapProjectView();
  void didPressDoneButton();
  void didPressShowQuadlume();
  void didPressDownloadVideoAppAd();
  void didPressVideoAppAdFinish();
  // The collage app's promotion sheet: a finish opens the app's store page.
  void sbVocalyneProjectStitchInfoViewDidFinish(SBVocalyneProjectStitchInfoView& view) override;
  void sbVocalyneProjectStitchInfoViewDidCancel(SBVocalyneProjectStitchInfoView& view) override;

  // Display and queries.
  void handleProjectImageDisplay();
  void updateCurrentProjectLabel();
  void disableCreateButtons();
  void enableCreateButtons();
  static bool projectEmpty();
  static bool assetHasAllGridsFilled();
  static std::optional<QVariantMap> workingFrameDictionary();

  // Entry points of the sign-in screen and the information screen.
  void sbAppLoginWithShareControllerDidLogin(platform::ui::ViewController& screen) override;
  void sbAppSettingsControllerDidCancel();
  // The answer to the make request's "New Project" question (title and tapped button).
  void alertViewDidDismiss(const QString& title, const QString& buttonTitle, const QVariantMap& makeDictionary);

  // The flows of posted projects report here while they render and upload.
  bool isRendering() const { return isRendering_; }
  void setIsRendering(bool rendering) { isRendering_ = rendering; }
  bool isUploadingSonbrixPost() const { return uploadingSonbrixPost_; }
  void setUploadingSonbrixPost(bool uploading) { uploadingSonbrixPost_ = uploading; }
  // Set by the left bar item while a render runs; a render clears it when it starts.
  bool didPressCancel() const { return didPressCancel_; }
  void setDidPressCancel(bool pressed) { didPressCancel_ = pressed; }
  // Clears the guide-song settings, as when a project is dropped.
  static void resetMusicAttributes();
  // A make or import flow's layout, handed to the editor by the next "showEditor".
  void setFrameMakeDictionary(const std::optional<QVariantMap>& frame) { frameMakeDictionary_ = frame; }

 private:
  SBVocalyneProjectMenuController();
  void setBarButtons();
  void continueFirstAppearance();
  void showLoadingOverlay(const std::function<void()>& whenShown);
  void startNewProject(const QString& segue);
  // Asks before the working project and its takes are removed for a new one.
  void confirmReplacingWorkingProject(const QString& segue);
  void replaceWorkingProject(const QString& segue);
  void saveProjectForLater();
  // Promotions.
  void checkShowAppAd();
  bool checkShowAppAd(const QString& scheme, int adType, bool shown, void (*markShown)());
  void showAppStoreSheet(const QString& event, const std::shared_ptr<platform::ui::StoreProductViewController>& store);
  void restoreBarButtons();

  std::shared_ptr<SBVocalyneProjectView> projectView_;
  bool showedModal_ = false;
  QDateTime currentDate_;
  bool didPressCancel_ = false;
  bool uploadingSonbrixPost_ = false;
  bool isRendering_ = false;
  bool requestSaveLogin_ = false;
  std::optional<QVariantMap> frameMakeDictionary_;
  std::optional<QVariantMap> unfinishedRecordingDictionary_;
  std::shared_ptr<platform::ui::BarButtonItem> rightBarButtonSettingsItem_;
  std::shared_ptr<platform::ui::BarButtonItem> leftCancelBarButtonItem_;
  QString waitingCollabString_;
  QString waitingImportString_;
};
