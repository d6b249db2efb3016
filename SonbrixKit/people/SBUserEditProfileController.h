#pragma once

#include "SonbrixKit/people/SBProfileEditFields.h"
#include "SonbrixKit/people/SBProfilePhotoStep.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/image/Image.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"

#include <QMap>
#include <QUrl>

#include <functional>
#include <memory>

class SBUserEditProfileView;
class SBUserEditProfilePhotoCell;
class SBUserSignInButtonCell;

// The login container's own profile editor, white over the container's background
// movie, which a new account fills in right after signing up. It opens on a photo
// step (Choose Photo, Take Photo, and Next, which waits for a picture and uploads
// it), then shows name, bio, instruments ("Singer" preselected), the YouTube and
// Instagram handles and a "Done" row that saves them. After every save it tells its
// delegate, which ends the login flow as a new sign-up. Main thread.
class SBUserEditProfileController : public SBBaseViewController,
                                    platform::ui::TableViewDataSource,
                                    platform::ui::TableViewDelegate,
                                    platform::ui::CollectionViewDataSource,
                                    platform::ui::CollectionViewDelegate,
                                    platform::photos::ImagePickerControllerDelegate {
 public:
  enum Section {
    Photo = 0,
    UserName = SBProfileEditFields::userNameSection,
    Bio,
    Instruments,
    LinkedServices,
    Submit,
    ChoosePhoto = SBProfilePhotoStep::choosePhotoSection,
    TakePhoto,
    DonePhoto
  };
  // Told after every save, whether the service took it or not.
  struct EditDelegate {
    std::function<void(SBUserEditProfileController&)> didFinishUpdate;
  };

  SBUserEditProfileController();
  ~SBUserEditProfileController() override;

  void setEditDelegate(EditDelegate delegate) { editDelegate_ = std::move(delegate); }
  // The login container sets them to the new account's values after the sign-up.
  void setUserNameString(const QString& name) { fields_.values().userName = name; }
  void setUserBioString(const QString& bio) { fields_.values().bio = bio; }
  void setUserNameOriginalString(const QString& name) { userNameOriginalString_ = name; }
  void setUserBioOriginalString(const QString& bio) { userBioOriginalString_ = bio; }

  const QString& userNameString() const { return fields_.values().userName; }
  const QString& userBioString() const { return fields_.values().bio; }
  const QString& userYouTubeString() const { return fields_.values().youTube; }
  const QString& userInstagramString() const { return fields_.values().instagram; }
  const QMap<QString, int>& selectedCatDictionary() const { return fields_.values().instruments; }
  const platform::image::Image& selectedAvatarImage() const { return selectedAvatarImage_; }
  bool isInSelectPhotoMode() const { return isInSelectPhotoMode_; }
  bool didChoosePhoto() const { return didChoosePhoto_; }
  SBUserEditProfileView& editView() const { return *editView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The photo step.
  void didSelectChoosePhoto();
  void didSelectTakePhoto();
  void didPressEditPhotoButton();
  void didSelectDonePhoto();
  void handleTableReloadPhotoMode(bool photoMode);
  void displayPhotoPickerForMode(int mode);
  void imagePickerControllerDidFinishPicking(platform::photos::ImagePickerController& picker,
                                             const platform::photos::ImagePickerResult& result) override;
  void imagePickerControllerDidCancel(platform::photos::ImagePickerController& picker) override;
  // Writes `picture` as the profile picture file that "Next" uploads.
  void setProfileImageLinkWithImage(const platform::image::Image& picture);

  void didPressSaveButton();

  // The table: 10 sections, whose numbers tag the fields in them.
  using platform::ui::CollectionViewDataSource::numberOfSections;
  int numberOfSections(platform::ui::TableView&) override { return 10; }
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;

  // The instrument strip.
  int numberOfItems(platform::ui::CollectionView& strip, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& strip,
                                                                const platform::ui::IndexPath& item) override;
  void didSelectItem(platform::ui::CollectionView& strip, const platform::ui::IndexPath& item) override;
  std::optional<QMarginsF> insetForSection(platform::ui::CollectionView&, int) override;

  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

 private:
  double bioRowHeight(double tableWidth) const;
  // The bio row grows with the text, but for the 480-point phone's fixed row.
  void fitBioRow();
  SBUserSignInButtonCell* submitCell() const;
  void fillPhotoRow(SBUserEditProfilePhotoCell& cell);
  void showPhotoRowStep(SBUserEditProfilePhotoCell& cell);
  SBUserEditProfilePhotoCell* photoRow() const;
  std::shared_ptr<platform::ui::TableViewCell> headerRow(platform::ui::TableView& table, int section);
  std::shared_ptr<platform::ui::TableViewCell> userNameRow(platform::ui::TableView& table);
  std::shared_ptr<platform::ui::TableViewCell> bioRow(platform::ui::TableView& table);
  std::shared_ptr<platform::ui::TableViewCell> instrumentRow(platform::ui::TableView& table);
  std::shared_ptr<platform::ui::TableViewCell> linkedServiceRow(platform::ui::TableView& table, int row);
  std::shared_ptr<platform::ui::TableViewCell> submitRow(platform::ui::TableView& table);
  std::shared_ptr<platform::ui::TableViewCell> photoOptionRow(platform::ui::TableView& table, int section);
  void uploadProfilePicture();
  // The error alert: `presented` runs once it is on screen, `answered` once it is answered.
  void showError(const QString& message, std::function<void()> presented, std::function<void()> answered);
  void finishUpdate();
  std::vector<platform::ui::IndexPath> editStepRows() const;
  std::weak_ptr<SBUserEditProfileController> weakSelf();

  std::shared_ptr<SBUserEditProfileView> editView_;
  EditDelegate editDelegate_;
  SBProfileEditFields fields_;
  QString userNameOriginalString_;
  QString userBioOriginalString_;
  bool isInSelectPhotoMode_ = true;
  platform::image::Image selectedAvatarImage_;
  bool didChoosePhoto_ = false;
  QUrl profileImageFile_;  // the picture this editor wrote for "Next" to upload
  double bioHeight_ = 0;
};
