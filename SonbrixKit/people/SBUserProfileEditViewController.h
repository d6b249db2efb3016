#pragma once

#include "SonbrixKit/people/SBUserProfileBaseViewController.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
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
                                        platform::ui::TextFieldDelegate,
                                        platform::ui::TextViewDelegate,
                                        platform::photos::ImagePickerControllerDelegate {
 public:
  static inline const QString profileUpdateNotification =
      QStringLiteral("com.sonbrix.sbuserdidrequestprofileupdatenotification");
  enum Section {
    Photo = 0,
    UserName,
    Bio,
    Instruments,
    LinkedServices,
    ChoosePhoto = 7,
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
  const QString& userNameString() const { return userNameString_; }
  const QString& userBioString() const { return userBioString_; }
  const QString& userYouTubeString() const { return userYouTubeString_; }
  const QString& userInstagramString() const { return userInstagramString_; }
  const QMap<QString, int>& selectedCatDictionary() const { return selectedCatDictionary_; }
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

  // The text rules.
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
  bool textViewShouldChangeText(platform::ui::TextView& textView, int position, int length,
                                const QString& replacement) override;
  void textViewDidChange(platform::ui::TextView& textView) override;

  void keyboardWillShow(const Notification& notification) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

 private:
  bool isYouTubeField(const platform::ui::TextField& field) const;
  void textFieldDidBeginEditing(platform::ui::TextField& field);
  void textFieldDidEndEditing(platform::ui::TextField& field);
  void textViewDidBeginEditing(platform::ui::TextView& textView);
  void textViewDidEndEditing(platform::ui::TextView& textView);
  void fillPhotoRow(SBUserProfileEditPhotoCell& cell);
  void showPhotoRowStep(SBUserProfileEditPhotoCell& cell);
  std::shared_ptr<platform::ui::TableViewCell> photoOptionRow(platform::ui::TableView& table, int section);
  std::shared_ptr<platform::ui::TableViewCell> linkedServiceRow(platform::ui::TableView& table, int row);
  std::shared_ptr<platform::ui::TableViewCell> birthdayRow(platform::ui::TableView& table, int row);
  void styleInstrumentTile(platform::ui::CollectionViewCell& cell, int index) const;
  double bioRowHeight(double tableWidth) const;
  void uploadProfilePicture(const platform::image::Image& picture);
  void showError(const QString& message);
  bool profileChanged() const;
  std::vector<platform::ui::IndexPath> editStepRows() const;
  std::vector<platform::ui::IndexPath> photoStepRows() const;
  std::weak_ptr<SBUserProfileEditViewController> weakSelf();

  std::shared_ptr<SBUserProfileEditView> editView_;
  EditDelegate editDelegate_;
  bool createProfileMode_ = false;
  qint64 editModeToHighlight_ = HighlightNone;
  QString userNameString_;
  QString userBioString_;
  QString userNameOriginalString_;
  QString userBioOriginalString_;
  bool isInSelectPhotoMode_ = false;
  QMap<QString, int> selectedCatDictionary_;
  QMap<QString, int> selectedCatOriginalDictionary_;
  QString userInstagramString_;
  QString userYouTubeString_;
  QString userInstagramOriginalString_;
  QString userYouTubeOriginalString_;
  bool didChoosePhoto_ = true;
  QDate birthdayDate_;
  QDate birthdayOriginalDate_;
  platform::image::Image shownPicture_;  // the picture last uploaded, over the remote one
  platform::ui::TextField* currentTextField_ = nullptr;
  platform::ui::TextView* currentTextView_ = nullptr;
  double bioHeight_ = 0;
};
