#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "SonbrixKit/social/viewmodels/SBPostCellViewModel.h"
#include "platform/foundation/ObserverList.h"
#include "platform/reactive/Command.h"
#include "platform/reactive/Subject.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>

class SBContent;
class SBShareSonbrixBaseModel;

// The view model of a screen that composes a post: caption, privacy and category
// rows, the post-to-feed choice and the upload's progress. Choices are written into
// the model's content record as they are made. Main thread, except the progress,
// which the upload may report from any thread.
class SBShareSonbrixBaseViewModel : public SBNavigateableBaseViewModel {
 public:
  using Rows = QList<std::shared_ptr<SBPostCellViewModel>>;
  static inline const QString privacyIdentifier = QStringLiteral("PRIVACY");
  static inline const QString categoriesIdentifier = QStringLiteral("CATEGORIES");

  // Starts loading the categories at once.
  SBShareSonbrixBaseViewModel(std::shared_ptr<SBShareSonbrixBaseModel> model,
                              std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBShareSonbrixBaseModel>& baseModel() const { return baseModel_; }
  const std::shared_ptr<SBContent>& content() const;

  bool shouldShowPrivacyOptions = false;
  bool shouldShowCollaborationVideo = false;
  bool shouldShowPostToSonbrixOption = false;
  QUrl thumbnailURL;
  QString postButtonTitle;
  QString postToFeedLabel;

  bool shouldPostToSonbrix() const { return shouldPostToSonbrix_; }
  // Kept in the settings, so the choice outlives the screen.
  virtual void setShouldPostToSonbrix(bool post);
  // When the host fixed the category, or the post-to-feed row shows switched off.
  bool shouldHideCategories() const;
  void setShouldHideCategories(bool hide) { shouldHideCategories_ = hide; }
  bool shouldShowSonbrixFooter() const { return shouldShowSonbrixFooter_ && !shouldHideCategories(); }

  const Rows& privacyViewModels() const { return privacyViewModels_; }
  const std::optional<Rows>& categoryViewModels() const { return categoryViewModels_; }

  const QString& captionString() const;
  // Written into the content's caption as well.
  void setCaptionString(const QString& caption);

  // The upload's status text and fraction.
  QString progressLabel() const;
  double progress() const;
  // Runs `handler` on the main queue after each change of the status or the fraction.
  [[nodiscard]] platform::foundation::Observation observeProgress(std::function<void()> handler) {
    return progressObservers_.add(std::move(handler));
  }

  // Runs `shareSignal` until `cancelUploadCommand` runs; each shared result tracks
  // "SHAREDPROJECT". One share at a time.
  platform::reactive::Command shareCommand();
  platform::reactive::Command cancelUploadCommand();
  // The share itself; nothing to share here.
  virtual platform::reactive::Signal shareSignal();

  // Loads the first page of categories the user may post to into category rows.
  platform::reactive::Signal getLatestCategories();
  // The chosen row becomes the only checked row of its section.
  void selectedCellViewModel(SBPostCellViewModel& row, const QString& identifier);

 protected:
  void setPrivacyViewModels(Rows rows) { privacyViewModels_ = std::move(rows); }
  void setProgress(const QString& label, double fraction);
  // The delegate of this screen's rows; it lives as long as the view model.
  std::weak_ptr<SBPostCellViewModelDelegate> rowDelegate() const { return rowDelegate_; }

 private:
  std::shared_ptr<SBShareSonbrixBaseModel> baseModel_;
  std::shared_ptr<SBPostCellViewModelDelegate> rowDelegate_;
  bool shouldPostToSonbrix_ = false;
  bool shouldHideCategories_ = false;
  bool shouldShowSonbrixFooter_ = false;
  Rows privacyViewModels_;
  std::optional<Rows> categoryViewModels_;
  mutable std::mutex progressMutex_;
  QString progressLabel_;
  double progress_ = 0;
  platform::foundation::ObserverList<> progressObservers_;
  std::optional<platform::reactive::Command> shareCommand_;
  std::optional<platform::reactive::Command> cancelUploadCommand_;
  platform::reactive::Subject cancelUpload_;
};
