/*
 * Declares a table-driven settings screen that is its own data source, table delegate and mail
 * delegate, so the list's questions, its taps and the mail composer's result all come back to one
 * object. The constructor is private, which leaves create() as the way for outside code to get a
 * screen. The screen's owner is reached through a raw delegate pointer, while the title, address
 * and background image are values the controller keeps itself. The table has a fixed number of
 * sections, and their rows are described by a private type that is only named here.
 */
#pragma once

#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/AttributedString.h"
#include "studio/common/SBViewController.h"

#include <QImage>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

class SBAppSettingsController;
class SBAppSettingsView;

class SBAppSettingsControllerDelegate {
 public:
  virtual ~SBAppSettingsControllerDelegate() = default;
  // The empty body makes the notice optional: a delegate that does not override it ignores the
  // cancel.
  virtual void sbAppSettingsControllerDidCancel(SBAppSettingsController&) {}
};

// The information screen: help, questions by e-mail, a review, the microphone
// settings, access to the camera, microphone and photos, sharing the app, the maker's social pages and other apps, and
// the about, terms and privacy pages; the build number under the list.
class SBAppSettingsController : public SBViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::MailComposeDelegate {
 public:
  static inline const QString cellIdentifier = QStringLiteral("SBAppStandardSettingsDisplayCell");
  static inline const QString showTermsSegue = QStringLiteral("showTerms");
  static inline const QString showRecordSettingsSegue = QStringLiteral("showRecordSettings");
  // Sections count from 0, so this is the third of the four that numberOfSections() reports. A
  // section put in before it moves it, and this number has to follow.
  static constexpr int otherAppsSection = 2;

  // The screen as the storyboard makes it.
  static std::shared_ptr<SBAppSettingsController> create();

  SBAppSettingsView& settingsView();
  const QList<int>& appDisplayArray() const { return appDisplayArray_; }
  SBAppSettingsControllerDelegate* settingsDelegate() const { return settingsDelegate_; }
  // Stores the bare pointer and takes no ownership: the delegate must stay alive while it is set,
  // or be replaced by null first.
  void setSettingsDelegate(SBAppSettingsControllerDelegate* delegate) { settingsDelegate_ = delegate; }
  const QImage& backgroundBlurImage() const { return backgroundBlurImage_; }
  // QImage shares its pixels until one side writes to them, so keeping this copy does not
  // duplicate the picture.
  void setBackgroundBlurImage(const QImage& image) { backgroundBlurImage_ = image; }
  const QString& titleString() const { return titleString_; }
  void setTitleString(const QString& title) { titleString_ = title; }
  const QString& urlToOpen() const { return urlToOpen_; }
  void setUrlToOpen(const QString& url) { urlToOpen_ = url; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Valid section indexes are therefore 0 to 3. Changing the count also changes which indexes
  // numberOfRows() and cellForRow() must answer for.
  int numberOfSections(platform::ui::TableView&) override { return 4; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void didPressDoneButton();
  void showEmailViewController();
  void mailComposeController(platform::ui::MailComposeViewController& controller,
                             platform::ui::MailComposeResult result, const platform::foundation::Error* error) override;
  void handleEmailWithQuestion();
  void openApplicationWithLink(const QUrl& link);

  QList<int> getAppDisplayArray() const;
  static bool isInSupportedChantrelLanguage();
  platform::ui::AttributedString getAttributedStringForAppLink(int code) const;
  QString stringForAppLink(int code) const;
  QString detailStringForAppLink(int code) const;
  QImage imageForAppLink(int code) const;
  void openAppLinkForApp(int code);
  void displayAppOverlay(const QString& itemIdentifier, const QString& name, const QString& summary);

  void handleWebkitDisplayWithUrlString(const QString& urlString, const QString& title);
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;
  static bool isUSCountryiPhone();
  static bool isInSupportedHelpCenterLanguage();

 private:
  // Named only, so the row's fields can change without touching this header; code that reads a Row
  // needs the full definition first.
  struct Row;
  // std::make_shared cannot call a private constructor, so create() has to construct the object
  // itself and hand it to the shared pointer.
  SBAppSettingsController();
  // Returns a reference, so the rows must be stored somewhere that outlives the call; a list built
  // locally would be gone on return.
  const std::vector<Row>& rowsOfSection(int section) const;
  void presentHelpCenter(const QString& action);
  void shareWithFriend(const platform::ui::IndexPath& indexPath);
  void openSocialPage(const QString& appPage, const QString& webPage);
  void openHelp();
  void rateApp();
  void openMicrophoneSettings();
  void openAccessSettings();
  // The question e-mail's subject or body line: "%@ %@ %@ iOS%@ %@".
  static QString questionLine(const QString& lead, const QString& name, const QString& model);

  QList<int> appDisplayArray_;
  // Null until an owner sets it, so it needs a check before a notice is sent through it.
  SBAppSettingsControllerDelegate* settingsDelegate_ = nullptr;
  QImage backgroundBlurImage_;
  QString titleString_;
  QString urlToOpen_;
};
