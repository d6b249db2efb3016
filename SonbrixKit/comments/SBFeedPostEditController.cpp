/*
 * Edits the caption and the music tag of an existing post on one screen. Typed text goes from
 * `field_` to the comments view model, whose caption command Save runs; the value that command
 * sends back closes the screen through the view model's done command. A mention query takes the
 * same way out, and its candidates come back as rows of the table under the text. A music tag does
 * not wait for Save: choosing or deleting one starts its own update, and the row is then redrawn
 * from the post. The views are built before the signals are observed, and the caption is filled in
 * at the first appearance.
 */
#include "SonbrixKit/comments/SBFeedPostEditController.h"

#include "SonbrixKit/comments/SBBusyBar.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/comments/SBCommentsModel.h"
#include "SonbrixKit/comments/SBCommentsViewModel.h"
#include "SonbrixKit/comments/SBFeedPostEditViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/feed/SBLaidOutView.h"
#include "SonbrixKit/people/SBUserMentionMatchCell.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBNotificationBarView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertAction.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

using namespace platform::ui;
using platform::reactive::Scheduler;

namespace {
QString editText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// The song dictionary that removes a post's tag.
QVariantMap noSong() {
  // Every text key is present but blank, so a removal travels through the same update as a new tag
  // and differs from it only in its values.
  QVariantMap song;
  for (const char* key : {"artistId", "collectionId", "trackId", "artistName", "collectionName", "trackName",
                          "collectionCensoredName", "trackCensoredName", "artistViewUrl", "collectionViewUrl",
                          "trackViewUrl", "previewUrl", "artworkUrl60", "artworkUrl100", "primaryGenreName"}) {
    song.insert(QString::fromLatin1(key), QString());
  }
  song.insert(QStringLiteral("trackTimeMillis"), 0);
  song.insert(QStringLiteral("isPreviewTrack"), false);
  return song;
}
}  // namespace

std::shared_ptr<SBFeedPostEditController> SBFeedPostEditController::create(
    std::shared_ptr<SBFeedPostEditViewModel> viewModel) {
  // The callbacks below hold the controller through weak_from_this(), which needs a shared_ptr as
  // owner, so controllers are made here.
  return std::shared_ptr<SBFeedPostEditController>(new SBFeedPostEditController(std::move(viewModel)));
}

// The field reports back through three callbacks: a mention query to be matched, a request to hide
// the candidates, and a change of the text. They run later than this constructor, when the views
// they touch have been built.
SBFeedPostEditController::SBFeedPostEditController(std::shared_ptr<SBFeedPostEditViewModel> viewModel)
    : viewModel_(std::move(viewModel)),
      field_(SBMentionEntry::captionLimit, false,
             {[this](const std::optional<QString>& query) { viewModel_->commentsViewModel()->mentionMatch(query); },
              [this] { showMentionsSearch(false); }, [this](const AttributedString&) { captionChanged(); }}) {
  setTitle(editText("Edit Post"));
}

SBFeedPostEditController::~SBFeedPostEditController() = default;

void SBFeedPostEditController::loadView() {
  // The frame is just a starting size; `layout` works from the view's current bounds each time the
  // root view calls it.
  auto root = std::make_shared<SBLaidOutView>(QRectF(0, 0, 375, 667), [this] { layout(); });
  root->setBackgroundColor(Qt::white);
  setView(std::move(root));
}

void SBFeedPostEditController::viewDidLoad() {
  const auto comments = viewModel_->commentsViewModel();
  navigationItem().setLeftBarButtonItem(BarButtonItem::withImage(
      sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(), BarButtonItem::Style::Plain,
      [this](BarButtonItem&) { viewModel_->doneCommand().execute(); }));
  // The action holds the comments view model rather than the controller. The button is enabled and
  // disabled by the command itself, through the subscription below.
  auto save = BarButtonItem::withTitle(editText("Save"), BarButtonItem::Style::Done,
                                       [comments](BarButtonItem&) { comments->updateCaptionCommand().execute(); });
  navigationItem().setRightBarButtonItem(save);
  observations_.emplace_back(comments->updateCaptionCommand().enabled().subscribeNext(
      [save](const QVariant& on) { save->setEnabled(on.toBool()); }));

  editThumbnailView_ = std::make_shared<ImageView>();
  editThumbnailView_->setContentMode(ContentMode::ScaleAspectFit);
  editThumbnailView_->setBackgroundColor(sbFeedEmptyImageBackgroundColor());
  thumbnailLoading_ = std::make_unique<SBImageViewLoading>(*editThumbnailView_);
  commentTextView_ = std::make_shared<TextView>();
  commentTextView_->setAccessibilityIdentifier(QStringLiteral("captionTextView"));
  field_.attach(*commentTextView_);
  emptyCaptionLabel_ = std::make_shared<Label>();
  emptyCaptionLabel_->setText(QStringLiteral("%1...").arg(editText("Enter caption")));
  emptyCaptionLabel_->setFont(regularSBFeedFontWithSize(14));
  emptyCaptionLabel_->setTextColor(sbFeedDarkTextColor());
  // The label lies over the text view, so it must let touches through, or a tap on the placeholder
  // would not reach the text.
  emptyCaptionLabel_->setUserInteractionEnabled(false);
  tagMusicButton_ = std::make_shared<Button>();
  tagMusicButton_->setTitle(editText("Tag Music"));
  tagMusicButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  tagMusicButton_->setTitleColor(Qt::white);
  tagMusicButton_->setBackgroundColor(QColor(0, 0, 0, 230));
  tagMusicButton_->layer().setCornerRadius(16);
  tagMusicButton_->addAction(TouchUpInside, [this](Control&) { didPressTagMusic(); });
  musicInfoView_ = std::make_shared<View>();
  // The row stays hidden until handleMusicDisplay has looked at the post, which first happens in
  // viewWillAppear.
  musicInfoView_->setHidden(true);
  songImageView_ = std::make_shared<ImageView>();
  songImageLoading_ = std::make_unique<SBImageViewLoading>(*songImageView_);
  songTitleLabel_ = std::make_shared<Label>();
  songTitleLabel_->setFont(regularSBFeedFontWithSize(12));
  songSubtitleLabel_ = std::make_shared<Label>();
  songSubtitleLabel_->setFont(mediumSBFeedFontWithSize(14));
  deleteMusicTagButton_ = std::make_shared<Button>();
  deleteMusicTagButton_->setImage(sbImageNamed(QStringLiteral("commentDelete"), QStringLiteral("png")).uprightBitmap());
  deleteMusicTagButton_->setAccessibilityLabel(editText("Delete"));
  deleteMusicTagButton_->addAction(TouchUpInside, [this](Control&) { didSelectDeleteMusicTag(); });
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{songImageView_, songTitleLabel_,
                                                                       songSubtitleLabel_, deleteMusicTagButton_}) {
    musicInfoView_->addSubview(part);
  }
  // A tap on the row opens the same song picker as the Tag Music button, so an existing tag can be
  // replaced without deleting it first.
  musicInfoView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& tap) {
    if (tap.state() == GestureRecognizer::Recognized) didPressTagMusic();
  }));
  mentionTableView_ = std::make_shared<TableView>();
  mentionTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  mentionTableView_->registerCellClass(SBUserMentionMatchCell::reuseIdentifier(),
                                       [](const QString& id) { return std::make_shared<SBUserMentionMatchCell>(id); });
  mentionTableView_->setHidden(true);
  mentionTableView_->setAlpha(0);
  mentionTableView_->setDataSource(this);
  mentionTableView_->setDelegate(this);
  notificationBarView_ = std::make_shared<SBNotificationBarView>();
  // Later views are drawn over earlier ones. The placeholder therefore follows the text view, the
  // Tag Music button follows the thumbnail it overlaps, and the notification bar comes last so
  // that nothing here covers it.
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{
           editThumbnailView_, commentTextView_, emptyCaptionLabel_, tagMusicButton_, musicInfoView_, mentionTableView_,
           notificationBarView_}) {
    view().addSubview(part);
  }
  comments->prepareMentionMatching();
  // Comes after the views are made, since the handlers use the mention table and the notification
  // bar.
  observeViewModel();
  thumbnailLoading_->loadImageAtURL(viewModel_->thumbnailURL());
}

void SBFeedPostEditController::observeViewModel() {
  const auto comments = viewModel_->commentsViewModel();
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // Wraps a handler so that it holds the controller weakly and does nothing once it is gone.
  // Delivery on the main scheduler can come after the screen has been released, and a strong
  // capture would keep the controller alive through its own subscriptions.
  auto with = [weak](auto work) {
    return [weak, work](const QVariant& value) {
      if (const auto self = std::static_pointer_cast<SBFeedPostEditController>(weak.lock())) work(*self, value);
    };
  };
  const auto main = Scheduler::main();
  // The signal begins with the candidates held at the time of subscribing; skip(1) drops these so
  // that the list reacts to changes only.
  observations_.emplace_back(comments->mentionsResultSignal().skip(1).deliverOn(main).subscribeNext(
      with([](SBFeedPostEditController& self, const QVariant&) {
        // The field is told whether there are candidates and decides whether the list is shown.
        // The reload follows in either case, so the rows match the new result.
        self.showMentionsSearch(
            self.field_.candidatesArrived(!self.viewModel_->commentsViewModel()->mentionsResult().isEmpty()));
        self.mentionTableView_->reloadData();
      })));
  // The signal is also true while a caption is being sent, so the bar shows during a save.
  observations_.emplace_back(
      showNotificationBarWhile(notificationBarView_, comments->addedNewComment(), editText("Adding comment...")));
  const auto save = comments->updateCaptionCommand();
  // The screen closes when an execution delivers a value, not merely when Save is pressed.
  // Failures arrive on the separate errors signal below and leave the text in place for another
  // try.
  observations_.emplace_back(save.executionSignals().switchToLatest().deliverOn(main).subscribeNext(
      with([](SBFeedPostEditController& self, const QVariant&) {
        self.viewModel_->commentsViewModel()->handleCaptionUpdated();
        const auto done = self.viewModel_->doneCommand();
        // Closing waits for a later turn of the main queue, so this delivery can finish first. The
        // block holds the command and not the controller, so it does not depend on the controller
        // still being there.
        platform::foundation::DispatchQueue::main().async([done] { done.execute(); });
      })));
  observations_.emplace_back(save.errors().deliverOn(main).subscribeNext(
      with([](SBFeedPostEditController& self, const QVariant&) { self.tell("Your caption could not be saved."); })));
}

// The message is a localization key, not finished text; the alert has no title.
void SBFeedPostEditController::tell(const char* message) {
  auto alert = AlertController::make({}, editText(message), AlertController::Style::Alert);
  alert->addAction(AlertAction::make(editText("OK"), AlertAction::Style::Cancel));
  present(alert, true);
}

void SBFeedPostEditController::viewWillAppear(bool) {
  registerForKeyboardNotifications();
  // Needed only before the first appearance is complete; later changes of the tag redraw the row
  // when their update ends.
  if (isFirstCommentLoad_) handleMusicDisplay();
}

void SBFeedPostEditController::viewDidAppear(bool) {
  // The caption is loaded once. Without this check, coming back from another screen would replace
  // unsaved typing with the stored caption.
  if (!isFirstCommentLoad_) return;
  isFirstCommentLoad_ = false;
  const auto comments = viewModel_->commentsViewModel();
  const AttributedString caption = comments->caption()->comment();
  field_.show(caption);
  emptyCaptionLabel_->setAlpha(caption.isEmpty() ? 1 : 0);
  // Hands the starting text to the view model, so that it holds what the field shows before
  // anything is typed. An empty caption is not handed over.
  if (!caption.isEmpty()) comments->setCommentAttributedString(caption);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  platform::foundation::DispatchQueue::main().async([weak] {
    if (const auto self = std::static_pointer_cast<SBFeedPostEditController>(weak.lock())) {
      self->commentTextView_->becomeFirstResponder();
    }
  });
}

void SBFeedPostEditController::viewWillDisappear(bool) { unRegisterForKeyboardNotifications(); }

void SBFeedPostEditController::keyboardWillShow(const Notification& notification) {
  SBBaseViewController::keyboardWillShow(notification);
  // Only the height is kept; `layout` takes it off the space left for the mention list.
  keyboardHeight_ = Keyboard::coveredHeight(notification, view(), view());
  view().setNeedsLayout();
}

void SBFeedPostEditController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  keyboardHeight_ = 0;
  view().setNeedsLayout();
}

// Runs at each change the field reports. Save reads the text from the view model, so it must be
// passed on here.
void SBFeedPostEditController::captionChanged() {
  const AttributedString text = field_.text();
  emptyCaptionLabel_->setAlpha(text.isEmpty() ? 1 : 0);
  viewModel_->commentsViewModel()->setCommentAttributedString(text);
  view().setNeedsLayout();
  // Lays out at once, so the text view grows or shrinks together with the typing.
  view().layoutIfNeeded();
}

void SBFeedPostEditController::layout() {
  const QRectF bounds = view().bounds();
  const double width = bounds.width();
  // At most 240 points, or the full width on a narrower view. With a width of 375 the square
  // starts at x = 67.5.
  const double thumbnail = qMin(width, 240.0);
  editThumbnailView_->setFrame(QRectF((width - thumbnail) / 2, 8, thumbnail, thumbnail));
  // Lies over the lower part of the thumbnail: for a size of 240 the button spans y 204 to 236 and
  // the image 8 to 248.
  tagMusicButton_->setFrame(QRectF((width - 140) / 2, thumbnail - 36, 140, 32));
  musicInfoView_->setFrame(QRectF(0, thumbnail + 12, width, 48));
  songImageView_->setFrame(QRectF(12, 4, 40, 40));
  songTitleLabel_->setFrame(QRectF(60, 4, width - 110, 18));
  songSubtitleLabel_->setFrame(QRectF(60, 22, width - 110, 22));
  deleteMusicTagButton_->setFrame(QRectF(width - 44, 8, 32, 32));
  // Leaves 4 points below the music row, which ends at thumbnail + 60. That space is kept even
  // when the row is hidden, so the caption does not jump when a tag is added or removed.
  const double captionTop = thumbnail + 64;
  // Measures the text at the width the text view gets below; the two must change together. The
  // huge height lets the text wrap freely.
  const double needed = qCeil(field_.text().boundingRect(QSizeF(width - 24, 100000)).height()) + 4 + 16;
  // At least 50 points, but the limit of a third of the view wins. In a view 667 high, text
  // measuring 17 needs 37 and gets 50, text measuring 80 gets 100, and long text stops at about
  // 222.
  const double height = qMin(qMax(needed, 50.0), bounds.height() / 3);
  commentTextView_->setFrame(QRectF(12, captionTop, width - 24, height));
  emptyCaptionLabel_->setFrame(QRectF(14, captionTop, width - 28, 24));
  const double listTop = captionTop + height;
  // The list fills what is left above the keyboard. With bounds of 375 by 667, a caption height of
  // 50 and a keyboard of 260, it starts at 354 and is 53 high; a taller caption would make this
  // negative, hence the zero.
  mentionTableView_->setFrame(QRectF(0, listTop, width, qMax(0.0, bounds.height() - keyboardHeight_ - listTop)));
  notificationBarView_->setShownFrame(QRectF(0, 0, width, SBNotificationBarView::height));
}

void SBFeedPostEditController::showMentionsSearch(bool show) {
  SBMentionField::showCandidates(mentionTableView_, show);
}

int SBFeedPostEditController::numberOfRows(TableView&, int) {
  return int(viewModel_->commentsViewModel()->mentionsResult().size());
}

std::shared_ptr<TableViewCell> SBFeedPostEditController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBUserMentionMatchCell>(
      tableView.dequeueReusableCell(SBUserMentionMatchCell::reuseIdentifier()));
  cell->setMentionViewModel(viewModel_->commentsViewModel()->mentionsResult().value(indexPath.row));
  return cell;
}

void SBFeedPostEditController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  // The candidates are read anew at the tap and may have changed since the rows were drawn;
  // value() gives null for a row past the end, which the next line skips.
  const auto candidate = viewModel_->commentsViewModel()->mentionsResult().value(indexPath.row);
  // A mention is tracked only if the field accepted it.
  if (candidate && field_.insert(candidate)) {
    const auto& model = *viewModel_->postModel();
    SBMentionField::trackMention(*model.mediaPost(), SBModelServices::signedInUserId(model), *candidate);
  }
  tableView.deselectRow(indexPath, true);
}

void SBFeedPostEditController::didPressTagMusic() {
  didRequestMusic_ = true;
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // The picker answers later, so the controller is held weakly here and again in the callback
  // given to the bar.
  viewModel_->showTagMusic([weak](const QVariant& song) {
    const auto self = std::static_pointer_cast<SBFeedPostEditController>(weak.lock());
    if (!self) return;
    self->didRequestMusic_ = false;
    const QVariantMap chosen = song.toMap();
    // An answer without song details, such as an empty one, leaves the present tag alone.
    if (!chosen.contains(QStringLiteral("songPurchaseInfo"))) return;
    QVariantMap tag = chosen.value(QStringLiteral("songPurchaseInfo")).toMap();
    // The preview flag sits beside the song details in the answer but belongs inside the tag. For
    // example, {songPurchaseInfo: {trackId: "7"}, isPreviewTrack: true} becomes {trackId: "7",
    // isPreviewTrack: true}; a missing flag becomes false.
    tag.insert(QStringLiteral("isPreviewTrack"), chosen.value(QStringLiteral("isPreviewTrack")).toBool());
    self->notificationBarView_->show(editText("Updating music tag..."), true, [weak, tag] {
      if (const auto self = std::static_pointer_cast<SBFeedPostEditController>(weak.lock())) {
        self->updateMusicWithDictionary(tag);
      }
    });
  });
}

void SBFeedPostEditController::didSelectDeleteMusicTag() {
  auto alert = AlertController::make({}, editText("Are you sure you want to delete this music tag?"),
                                     AlertController::Style::Alert);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  alert->addAction(AlertAction::make(editText("Delete"), AlertAction::Style::Destructive, [weak](AlertAction&) {
    const auto self = std::static_pointer_cast<SBFeedPostEditController>(weak.lock());
    if (!self) return;
    // The update starts from the callback handed to the bar, as it does for a newly chosen song.
    self->notificationBarView_->show(editText("Deleting music tag..."), true, [weak] {
      if (const auto self = std::static_pointer_cast<SBFeedPostEditController>(weak.lock())) {
        self->updateMusicWithDictionary(noSong());
      }
    });
  }));
  alert->addAction(AlertAction::make(editText("Cancel"), AlertAction::Style::Cancel));
  present(alert, true);
}

// Shared by tagging and deleting; the dictionary alone tells them apart.
void SBFeedPostEditController::updateMusicWithDictionary(const QVariantMap& song) {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  auto finished = [weak](bool saved) {
    const auto self = std::static_pointer_cast<SBFeedPostEditController>(weak.lock());
    if (!self) return;
    // The view model is told of the new tag before the row is redrawn, since handleMusicDisplay
    // reads the post. After a failure the row is still redrawn from the post, and the bar is
    // hidden before the alert appears.
    if (saved) self->viewModel_->handleMusicUpdated();
    self->handleMusicDisplay();
    self->notificationBarView_->hide();
    if (!saved) self->tell("The music tag could not be saved.");
  };
  viewModel_->updateTagMusicWithData(song)
      .deliverOn(Scheduler::main())
      .subscribe({{}, [finished](const auto&) { finished(false); }, [finished] { finished(true); }});
}

// Shows either the song row or the Tag Music button, never both. If the post says it has music but
// holds no song record, the row appears with its contents untouched.
void SBFeedPostEditController::handleMusicDisplay() {
  const auto music = viewModel_->postModel()->mediaPost()->music();
  const bool tagged = viewModel_->postModel()->mediaPost()->hasMusic();
  musicInfoView_->setHidden(!tagged);
  tagMusicButton_->setHidden(tagged);
  if (!tagged || !music) return;
  songImageLoading_->loadImageAtURL(music->artworkUrl60);
  songTitleLabel_->setText(music->trackCensoredName);
  songSubtitleLabel_->setText(music->artistName);
}
