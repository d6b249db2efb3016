#pragma once

#include "SonbrixKit/people/SBProfileEditFields.h"
#include "SonbrixKit/people/SBProfilePhotoStep.h"
#include "SonbrixKit/people/SBUserProfileBaseViewController.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"

#include <QDate>
#include <QMap>

#include <functional>
#include <memory>

class SBUserProfileEditView;
class SBUserProfileEditPhotoCell;

// The screen on which the signed-in user edits their profile: photo, user name,
// bio, instruments, YouTube and Instagram handles and birthday. In create-profile
// mode, right after a sign-up, it opens on a photo step (Choose Photo, Take Photo,
// Next, which waits for a picture to be uploaded), preselects "Singer", hides the
// birthday and offers "Done" at once; in edit mode it offers "Save" once something
// differs. A picked picture is uploaded at once; Save or Done patches the rest.
// After a save the screen posts `profileUpdateNotification` and tells its opener,
// which closes it. Main thread.
class SBUserProfileEditViewController : public SBUserProfileBaseViewController,
                                        platform::ui::TableViewDataSource,
                                        platform::ui::TableViewDelegate,
                                        platform::ui::CollectionViewDataSource,
                                        platform::ui::CollectionViewDelegate,
                                        platform::photos::ImagePickerControllerDelegate {
 public:
  static inline const QString profileUpdateNotification =
      QStringLiteral("com.sonbrix.sbuserdidrequestprofileupdatenotification");
  enum Section {
    Photo = 0,
    UserName = SBProfileEditFields::userNameSection,
    Bio,
    Instruments,
    LinkedServices,
    ChoosePhoto = SBProfilePhotoStep::choosePhotoSection,
    TakePhoto,
    DonePhoto,
    Birthday
  };
  enum Highlight : qint64 {
    HighlightInstruments = 0,
    HighlightBio,
    HighlightYouTube,
    HighlightInstagram,
    HighlightNone
  };
  // What the opener hears; it closes the screen.
  struct EditDelegate {
    std::function<void(SBUserProfileEditViewController&)> didFinishUserUpdate;
  };

  static std::shared_ptr<SBUserProfileEditViewController> create();
  SBUserProfileEditViewController();
  ~SBUserProfileEditViewController() override;

  // Every opener calls it once, after `create` and before showing the screen.
  void setInCreateProfileMode(bool createProfileMode);
  void setEditModeToHighlight(qint64 highlight) { editModeToHighlight_ = highlight; }
  void setEditDelegate(EditDelegate delegate) { editDelegate_ = std::move(delegate); }

  bool createProfileMode() const { return createProfileMode_; }
  bool isInSelectPhotoMode() const { return isInSelectPhotoMode_; }
  bool didChoosePhoto() const { return didChoosePhoto_; }
  const QString& userNameString() const { return fields_.values().userName; }
  const QString& userBioString() const { return fields_.values().bio; }
  const QString& userYouTubeString() const { return fields_.values().youTube; }
  const QString& userInstagramString() const { return fields_.values().instagram; }
  const QMap<QString, int>& selectedCatDictionary() const { return fields_.values().instruments; }
  const QDate& birthdayDate() const { return birthdayDate_; }
  SBUserProfileEditView& editView() const { return *editView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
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

  // Saving and the birthday.
  void checkShouldShowDoneButton();
  void didPressSaveButton();
  void showDatePicker();
  void hideDatePicker();

  // The table: 11 sections, whose numbers tag the fields in them.
  using platform::ui::CollectionViewDataSource::numberOfSections;
  int numberOfSections(platform::ui::TableView&) override { return 11; }
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  using platform::ui::CollectionViewDelegate::willDisplayCell;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;

  // The instrument strip.
  int numberOfItems(platform::ui::CollectionView& strip, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& strip,
                                                                const platform::ui::IndexPath& item) override;
  void didSelectItem(platform::ui::CollectionView& strip, const platform::ui::IndexPath& item) override;
  std::optional<QMarginsF> insetForSection(platform::ui::CollectionView&, int) override;

  void keyboardWillShow(const Notification& notification) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

 private:
  void fillPhotoRow(SBUserProfileEditPhotoCell& cell);
  void showPhotoRowStep(SBUserProfileEditPhotoCell& cell);
  std::shared_ptr<platform::ui::TableViewCell> photoOptionRow(platform::ui::TableView& table, int section);
  std::shared_ptr<platform::ui::TableViewCell> linkedServiceRow(platform::ui::TableView& table, int row);
  std::shared_ptr<platform::ui::TableViewCell> birthdayRow(platform::ui::TableView& table, int row);
  double bioRowHeight(double tableWidth) const;
  // The bio row grows with the text.
  void fitBioRow();
  void uploadProfilePicture(const platform::image::Image& picture);
  void showError(const QString& message);
  bool profileChanged() const;
  std::vector<platform::ui::IndexPath> editStepRows() const;
  std::weak_ptr<SBUserProfileEditViewController> weakSelf();

  std::shared_ptr<SBUserProfileEditView> editView_;
  EditDelegate editDelegate_;
  bool createProfileMode_ = false;
  qint64 editModeToHighlight_ = HighlightNone;
  SBProfileEditFields fields_;
  SBProfileEditFields::Values originals_;  // the values when the screen was set up
  bool isInSelectPhotoMode_ = false;
  bool didChoosePhoto_ = true;
  QDate birthdayDate_;
  QDate birthdayOriginalDate_;
  platform::image::Image shownPicture_;  // the picture last uploaded, over the remote one
  double bioHeight_ = 0;
};
