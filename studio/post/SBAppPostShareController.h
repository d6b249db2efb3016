/*
 * Connects the caption text view, the post table, the mention suggestions and the share grid
 * through a single controller that is delegate to them. Typed text goes into caption_, which holds
 * the caption with its mentions; the text view is redrawn from it, and publishCaption passes it on
 * to the grid and the view model. A half-typed mention becomes a query to the view model, whose
 * matches return through an observation and fill the suggestion list. The main view, the grid and
 * the view model start as null pointers, so they have to be set up before the caption and keyboard
 * handlers run.
 */
#pragma once

#include "SonbrixKit/share/SBMentionEntry.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/foundation/ObserverList.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/post/SBAppPostCategorySelectControllerDelegate.h"
#include "studio/share/SBAppPostOptionsShareControllerDelegate.h"
#include "studio/share/SBPostShareScreenInput.h"
#include "studio/songs/SBMusicTopSongViewController.h"

#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// Forward declarations are enough here because the header only holds these types through
// shared_ptr or returns references to them. Code that calls into them needs their own headers.
class SBAppPostOptionsShareController;
class SBAppPostShareView;
class SBCollaborationIntroTableViewHeaderFooterView;
class SBSession;
class SBShareSonbrixViewModel;
class SBVideoContent;

namespace platform::ui {
class BarButtonItem;
}

// Where a signed-in user turns the finished project into a post: the caption with
// mentions beside the project's thumbnail, the tagged song, the privacy choice and
// the account, above the embedded share grid. Choosing the service's tile renders the
// project and hands the upload back here; after the post the grid grows over the
// screen so the post's link can go on to other destinations. Main thread only.
class SBAppPostShareController : public SBBaseViewController,
                                 public SBPostShareScreenInput,
                                 public SBAppPostOptionsShareControllerDelegate,
                                 public SBAppPermissionViewDelegate,
                                 public SBAppPostCategorySelectControllerDelegate,
                                 public SBMusicTopSongViewControllerDelegate,
                                 platform::ui::TableViewDataSource,
                                 platform::ui::TableViewDelegate,
                                 platform::ui::TextViewDelegate {
 public:
  // The post table must have this identifier registered with SBPostTextViewTableCell: captionCell
  // casts the dequeued cell to that type without a check.
  static inline const QString captionCellIdentifier = QStringLiteral("SBSonbrixTextViewCaptionCellID");
  static inline const QString musicTagCellIdentifier = QStringLiteral("SBSharePostMusicTagCellID");
  static inline const QString privacyCellIdentifier = QStringLiteral("SBPostToFeedPrivacySelectionCellID");
  static inline const QString loginCellIdentifier = QStringLiteral("SBSonbrixLoginCellID");
  static inline const QString mentionCellIdentifier = QStringLiteral("SBSharePostMentionTagCellID");
  static inline const QString categorySelectSegue = QStringLiteral("showCatSelect");
  // The values serve directly as section numbers in index paths, so renumbering them moves rows on
  // screen. For example, handleMentionMatch reloads {CaptionSection, 0}, which is section 0, row
  // 0.
  enum Section { CaptionSection = 0, PrivacySection = 1, AccountSection = 2 };

  // Posts through `session`, or the shared session when none is given.
  static std::shared_ptr<SBAppPostShareController> create(std::shared_ptr<SBSession> session = nullptr);
  ~SBAppPostShareController() override;

  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override;
  // Only stores the URL. The thumbnail is drawn when captionCell next builds the caption row, so a
  // URL set after that shows up once the row is reloaded.
  void setThumbnailURL(const QUrl& thumbnail) override { thumbnailURL_ = thumbnail; }

  // This accessor and the next dereference pointers that start out null, so call them only after
  // the main view and the grid have been created.
  SBAppPostShareView& mainShareView() const { return *mainShareView_; }
  SBAppPostOptionsShareController& sharePostOptionController() const { return *grid_; }
  // May be null; publishCaption checks for that before it writes to the view model.
  const std::shared_ptr<SBShareSonbrixViewModel>& viewModel() const { return viewModel_; }
  const std::shared_ptr<SBVideoContent>& sonbrixVideoContent() const { return content_; }
  const QVariantMap& musicDictionary() const { return musicDictionary_; }
  // Read the caption from here and not from the text view, which shows the placeholder as ordinary
  // text while the caption is empty and not being edited.
  const SBMentionEntry& captionEditor() const { return caption_; }
  bool showingMoreOptions() const { return showingMoreOptions_; }
  qint64 selectedCatIndex() const { return selectedCatIndex_; }
  bool isSharing() const { return sharing_; }

  // The close button: the after-share prompts, then the screen goes.
  void didPressDoneButton();
  // Chooses a mention suggestion, as a tap on its row does.
  void handleMentionMatch(int row);

  // The grid's reports.
  void sbAppPostOptionsShareControllerDidBeginRendering(platform::ui::ViewController&) override;
  void sbAppPostOptionsShareControllerDidHaveErrorRendering(platform::ui::ViewController&) override;
  void sbAppPostOptionsShareControllerDidCancelRendering(platform::ui::ViewController&) override;
  void sbAppPostOptionsShareControllerHandleUploadWithCompletion(platform::ui::ViewController&,
                                                                 UploadCompletion completion) override;
  void sbAppPostOptionsShareControllerDidRequestCameraRollAccess(platform::ui::ViewController&) override;
  // The permission sheet.
  bool sbAppPermissionViewButtonAtIndexSelected(qint64 index) override;
  void sbAppPermissionViewDidSelectButton(qint64 index) override;
  // The song picker's Done.
  void sbMusicTopSongViewControllerCancel(SBMusicTopSongViewController& picker) override;
  // The category picker.
  void sbAppPostCategorySelectControllerDidSelectCategoryAtIndex(platform::ui::ViewController& picker,
                                                                 qint64 index) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

 private:
  // Private so that outside code has to go through create, which hands out the controller already
  // owned by a shared_ptr.
  explicit SBAppPostShareController(std::shared_ptr<SBSession> session);

  void setupDefaultSBContent();
  // Call after every change to caption_, as textViewDidChange and handleMentionMatch do; otherwise
  // the grid and the view model keep the earlier text.
  void publishCaption();
  // Needs viewModel_ to be set, since it is used without a null check.
  void setupMentionChecking();
  void mentionsDidArrive();
  void beginSharing();
  void endSharing();
  void enlargeGrid();
  void showShareError(const platform::foundation::Error& error);
  void showPhotoLibraryAlert();
  void didSelectSongRow();
  bool songAlreadyAttached() const;
  void didPickSongForTag(const QVariantMap& song);
  void closeSongPicker();
  // Draws from caption_ alone and never reads the text view's own text, so caption_ has to be up
  // to date first.
  void showCaption(platform::ui::TextView& textView);
  void endCaptionEditing();

  // Tables: the post table and the mention suggestions.
  int numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView& tableView, int section) override;
  double heightForFooter(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& tableView, int section) override;
  bool showsCollaborationFooter(platform::ui::TableView& tableView, int section) const;
  void showCollaborationHelp();
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void willDisplayCell(platform::ui::TableView& tableView, platform::ui::TableViewCell& cell,
                       const platform::ui::IndexPath& indexPath) override;
  void didEndDisplayingCell(platform::ui::TableView& tableView, platform::ui::TableViewCell& cell,
                            const platform::ui::IndexPath& indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> captionCell(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> songCell(platform::ui::TableView& tableView);

  // The caption.
  bool textViewShouldChangeText(platform::ui::TextView& textView, int position, int length,
                                const QString& replacement) override;
  // Comes after textViewShouldChangeText for the same edit: caption_ is first given the range and
  // its replacement, then the resulting text.
  void textViewDidChange(platform::ui::TextView& textView) override;
  void textViewDidChangeSelection(platform::ui::TextView& textView) override;
  // This and captionDidEndEditing are not delegate overrides. captionCell attaches them to the
  // text view as control actions.
  void captionDidBeginEditing(platform::ui::TextView& textView);
  void captionDidEndEditing(platform::ui::TextView& textView);

  std::shared_ptr<SBSession> session_;
  std::shared_ptr<SBAppPostShareView> mainShareView_;
  std::shared_ptr<SBCollaborationIntroTableViewHeaderFooterView> collaborationFooter_;
  std::shared_ptr<SBAppPostOptionsShareController> grid_;
  std::shared_ptr<SBShareSonbrixViewModel> viewModel_;
  std::shared_ptr<SBVideoContent> content_;
  // Placed in the navigation bar when caption editing begins and taken out when it ends; the same
  // button is reused each time.
  std::shared_ptr<platform::ui::BarButtonItem> okButton_;
  // Not owned. Set from captionDidBeginEditing until captionDidEndEditing and null otherwise, so
  // every use outside those two checks it first.
  platform::ui::TextView* currentTextView_ = nullptr;
  // The caption's single source of truth, built with the caption limit; edits and inserted
  // mentions both go through it.
  SBMentionEntry caption_{SBMentionEntry::captionLimit};
  QUrl thumbnailURL_;
  QVariantMap musicDictionary_;
  // Weak, so this screen does not keep the picker alive; lock it and check the result before use.
  std::weak_ptr<SBMusicTopSongViewController> songPicker_;
  platform::foundation::Observation songTagObservation_;
  bool showingMoreOptions_ = false;
  bool sharing_ = false;
  qint64 selectedCatIndex_ = 0;
  // The callback stored with this captures a bare this, so it must not outlive the controller.
  // Members are destroyed in reverse order, which means this handle goes before viewModel_,
  // mainShareView_ and caption_, all of which the callback uses.
  platform::foundation::Observation mentionObservation_;
  platform::foundation::Observation progressObservation_;
  // Optional so that it can start empty, and so that a reset destroys the ScopedDisposable without
  // waiting for the controller to go.
  std::optional<platform::reactive::ScopedDisposable> upload_;
  std::optional<platform::reactive::ScopedDisposable> categories_;
};
