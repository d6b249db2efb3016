#pragma once

#include "SonbrixKit/share/SBShareSonbrixBaseViewModel.h"

#include <QImage>

#include <memory>

class SBInstagramVideoRenderer;
class SBShareInstagramModel;
namespace platform::ui {
class ViewController;
}

// What the Instagram share screen does for its view model.
class SBShareInstagramViewModelDelegate {
 public:
  virtual ~SBShareInstagramViewModelDelegate() = default;
  // A one-button alert; completes when it is dismissed.
  virtual platform::reactive::Signal waitForResultShowAlert(const QString& title, const QString& message) = 0;
  // Offers `file` to other applications: completes once it was handed over, fails
  // with the cancel error when the menu is dismissed.
  virtual platform::reactive::Signal presentOpenInMenu(const QUrl& file) = 0;
};

// The view model of the Instagram share screen. A video is rendered square and saved
// to the photo library, and Instagram is opened on it after a confirmation; a photo
// is padded square with white, written as "SBSonbrixInstagramImage.igo" and offered
// to other applications, the file being removed whether it was sent or not. With
// posting to the feed on, the content first goes to the service, credited to the
// Instagram account (progress 0 to 0.5, the render 0.5 to 1; the render alone 0 to
// 1). Turning posting to the feed on while signed out of Instagram asks to sign in;
// a failed sign-in turns it off again. Main thread; progress from any thread.
class SBShareInstagramViewModel : public SBShareSonbrixBaseViewModel {
 public:
  static inline const QString userIdentifier = QStringLiteral("AUTHENTICATION_INSTAGRAM");
  static inline const QString photoFileName = QStringLiteral("SBSonbrixInstagramImage.igo");

  SBShareInstagramViewModel(std::shared_ptr<SBShareInstagramModel> model, std::shared_ptr<SBViewManager> viewManager);

  std::weak_ptr<SBShareInstagramViewModelDelegate> delegate;

  const std::shared_ptr<SBShareInstagramModel>& instagramModel() const { return model_; }
  const std::shared_ptr<SBPostCellViewModel>& userViewModel() const { return userViewModel_; }
  bool loggedIn() const;
  // Posting to the feed off, then signed out of Instagram.
  void logoutPressed();
  // Signs in to Instagram from `presenter`; posting to the feed follows the outcome.
  platform::reactive::Signal login(const std::shared_ptr<platform::ui::ViewController>& presenter);
  // A value each time posting to the feed is turned on while signed out.
  platform::reactive::Signal shouldLogin() const { return shouldLogin_.signal(); }
  void setShouldPostToSonbrix(bool post) override;

  // One value: the service's shared result, or none when it went to Instagram only.
  platform::reactive::Signal shareSignal() override;

  // The picture centred unscaled on a white square as wide as its longer side.
  static QImage convertPhotoToFit(const QImage& photo);

 private:
  platform::reactive::Signal shareToSonbrix();
  platform::reactive::Signal shareToInstagram();
  platform::reactive::Signal shareVideo();
  platform::reactive::Signal sharePhoto();
  void updateUserRow();

  std::shared_ptr<SBShareInstagramModel> model_;
  std::shared_ptr<SBInstagramVideoRenderer> renderer_;
  std::shared_ptr<SBPostCellViewModel> userViewModel_;
  platform::reactive::Subject shouldLogin_;
};
