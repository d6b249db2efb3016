/*
 * Builds the views of a post row once, in the constructor, and refills them for each post handed
 * to setViewModel(). The static height functions work from the view model and a frame alone, so a
 * row can be measured without a cell; their tests for music and promotion are the ones that show
 * those views, and the two must change together. setViewModel() ends the old subscriptions, swaps
 * viewModel_ and calls bind(), which first writes the post's present state into the views and then
 * subscribes to the signals that change it. Taps run the other way, from recognisers and buttons
 * to viewModel_.
 */
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBTimer.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBCollaboratorsLine.h"
#include "SonbrixKit/feed/SBFeedCommentTableViewCell.h"
#include "SonbrixKit/feed/SBFeedComments.h"
#include "SonbrixKit/feed/SBFeedMediaOptionCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedUserCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QLocale>
#include <QtMath>

#include <utility>

using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;
namespace metrics = SBFeedPostCellMetrics;

namespace {
const QColor separatorGrey(210, 214, 220);
// Also the distance that hides the bar: bindCampaign() sets adCampaignBottom_ to -46, and
// campaignBarShown() is true only at 0. The header's initial value repeats the number as a
// literal, so change both together.
constexpr double campaignBarHeight = 46;

// The measuring functions and the constructor share this test, so a row is measured and clipped
// for the same kind of device.
bool tablet() { return platform::ui::DeviceScreen::main().padIdiom; }

// Keys are read as Latin-1, so a key with characters outside it would not match; the keys used
// here are plain ASCII.
QString localized(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// The caption row and the view-more row together, for a caption table `width` wide.
double captionRowsHeight(const SBFeedComments* comments, double width) {
  // The view-more row counts only when it has text, the same text bindCaption() puts in the label.
  // With a caption row of 40 points and a view-more text the sum is 40 + 28 = 68; without comments
  // this part is 0.
  const double viewMore = !comments || comments->viewMore().isEmpty() ? 0 : SBFeedPostTableViewCell::viewMoreRowHeight;
  return SBFeedPostTableViewCell::captionRowHeight(comments, width) + viewMore;
}

std::shared_ptr<View> filled(const QColor& colour) {
  auto view = std::make_shared<View>();
  view->setBackgroundColor(colour);
  return view;
}

// A round mark over the middle of the record; a tap on it still reaches the record.
std::shared_ptr<View> recordCentre(double radius, const QColor& colour) {
  // A corner radius of half the side makes the square a circle: radius 6 gives a 12 by 12 view.
  // The mark starts hidden, and bindMusic() shows it only for a post that has music.
  auto centre = filled(colour);
  centre->layer().setCornerRadius(radius);
  centre->setFrame(QRectF(0, 0, 2 * radius, 2 * radius));
  centre->setUserInteractionEnabled(false);
  centre->setHidden(true);
  return centre;
}

std::shared_ptr<Label> label(const platform::ui::Font& font, const QColor& colour) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(colour);
  return label;
}

// The button has no title, so the accessibility label is what a screen reader has to read.
// `accessibilityKey` is a localization key, not the finished text.
std::shared_ptr<Button> iconButton(const QString& image, const QString& accessibilityKey) {
  auto button = std::make_shared<Button>();
  button->setImage(sbImageNamed(image, QStringLiteral("png")).uprightBitmap());
  button->setAccessibilityLabel(SBCoreKitConstants::localizedString(accessibilityKey));
  return button;
}

std::shared_ptr<Button> borderedButton(const QString& title, const QColor& background) {
  auto button = std::make_shared<Button>();
  button->setTitle(title);
  button->titleLabel().setFont(boldSBFeedFontWithSize(12));
  button->setTitleColor(Qt::white);
  button->setBackgroundColor(background);
  button->layer().setCornerRadius(4);
  button->layer().setBorderWidth(1);
  button->layer().setBorderColor(sbFeedRedColor());
  return button;
}

// How one share option looks. The pointers refer to string literals, which live as long as the
// program, so the struct can be returned by value; `caption` is a localization key.
struct ShareOptionLook {
  const char* image;
  const char* caption;
  QColor circle;
};
// Option 5 (`moreShareOption`) has no case of its own and takes the default, as would a number
// added to `shareOptions` without a case here: it would appear as another "More".
ShareOptionLook shareOptionLook(int option) {
  switch (option) {
    case 1:
      return {"SBMediaPostShareFacebook", "Facebook", QColor(73, 94, 153)};
    case 2:
      return {"SBMediaPostShareTwitter", "Twitter", QColor(73, 125, 230)};
    case 4:
      return {"SBMediaPostShareSMS", "SMS", QColor(0, 192, 0)};
    case 3:
      return {"SBMediaPostShareEmail", "Email", QColor(20, 80, 253)};
    default:
      return {"SBMediaPostShareMore", "More", QColor(73, 73, 73)};
  }
}
}  // namespace

// Returns a height, despite the name. The width comes from `frame` and the ratio from the post's
// aspect, so the result changes when the row is resized.
double SBFeedPostTableViewCell::mediaSize(const SBFeedPostViewModel& viewModel, const QRectF& frame) {
  const auto aspect = static_cast<int>(viewModel.mediaViewModel()->aspectRatio());
  return metrics::mediaHeight(frame.width(), SBCoreKitConstants::multiplierForAspectRatio(aspect), tablet());
}

// The caption table is inset on both sides, so a frame 320 wide measures its text at 320 - 2 * 8 =
// 304. Measuring at the full width could count too few lines.
double SBFeedPostTableViewCell::captionHeightInFrame(const QRectF& frame, const SBFeedPostViewModel& viewModel) {
  return metrics::captionHeight(captionRowsHeight(viewModel.comments(), frame.width() - 2 * captionTableInset));
}

// `item` must hold a shared_ptr to SBBaseViewModel, the type viewModel() also wraps; a variant of
// another type, a null pointer or another kind of view model gives height 0. The music and
// promoted flags repeat the conditions under which bindMusic() and bindPromoted() show their rows.
double SBFeedPostTableViewCell::heightInFrame(const QRectF& frame, const QVariant& item) {
  const auto viewModel = std::dynamic_pointer_cast<SBFeedPostViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>());
  if (!viewModel) return 0;
  return metrics::rowHeight(mediaSize(*viewModel, frame), captionHeightInFrame(frame, *viewModel),
                            viewModel->hasMusic() || viewModel->needsMusicTag(), viewModel->isPromotedPost(), tablet());
}

// The three image views are made in the initializer list because the loaders are constructed with
// references to them. The class declares these views before the loaders, and members are
// initialized in declaration order, so the views exist by then.
SBFeedPostTableViewCell::SBFeedPostTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      profilePictureView_(std::make_shared<ImageView>()),
      adCampaignImageView_(std::make_shared<ImageView>()),
      musicButton_(std::make_shared<ImageView>()),
      profilePictureLoading_(*profilePictureView_),
      musicArtworkLoading_(*musicButton_),
      adCampaignLoading_(*adCampaignImageView_) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  contentView().setBackgroundColor(Qt::white);
  contentView().setClipsToBounds(tablet());
  // buildMedia() has to run before buildOverlays(), which adds its views to mediaView_. All five
  // run before the onTap() calls below, which dereference the labels they create.
  buildHeader();
  buildMedia();
  buildOverlays();
  buildMusicAndActions();
  buildCaption();
  onTap(*usernameLabel_, [this] { usernameTapped(); });
  onTap(*marqueeScrollLabel_, [this] { collabsMarqueePressed(); });
  onTap(*likesLabel_, [this] { viewModel_->showLikes(); });
  onTap(*collaboratorsLabel_, [this] { collaboratorSelected(0); });
  onTap(*adCampaignView_, [this] { adCampaignTapped(); });
  onTap(*viewMoreLabel_, [this] { viewModel_->showComment(false); });
  for (View* music : std::initializer_list<View*>{musicButton_.get(), artistLabel_.get(), songLabel_.get()})
    onTap(*music, [this] { showMusicPressed(); });
}

SBFeedPostTableViewCell::~SBFeedPostTableViewCell() = default;

// The check of viewModel_ at tap time lets the actions use viewModel_ without testing it
// themselves, as the likes and view-more taps do. `action` is moved into the recognizer, which
// belongs to a view of this cell; it may capture `this`, but must not hold references to locals of
// the caller.
void SBFeedPostTableViewCell::onTap(View& view, std::function<void()> action) {
  view.setUserInteractionEnabled(true);
  view.addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
      [this, action = std::move(action)](platform::ui::GestureRecognizer& tap) {
        if (viewModel_ && tap.state() == platform::ui::GestureRecognizer::Recognized) action();
      }));
}

void SBFeedPostTableViewCell::buildHeader() {
  headerView_ = filled(Qt::white);
  headerView_->setIsAccessibilityElement(true);
  // Added first below, so it lies behind the picture, the name and the follow button. Its image is
  // empty until bindCampaign() gives a campaign post a background.
  backgroundProfileHeaderImageView_ = std::make_shared<ImageView>();
  backgroundProfileHeaderImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  backgroundProfileHeaderImageView_->setClipsToBounds(true);
  profilePictureView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  profilePictureView_->layer().setCornerRadius(16);
  profilePictureView_->setBackgroundColor(separatorGrey);
  profilePictureView_->setClipsToBounds(true);
  usernameLabel_ = label(boldSBFeedFontWithSize(14), sbFeedBlueColor());
  marqueeScrollLabel_ = std::make_shared<SBScrollMarqueeLabel>();
  marqueeScrollLabel_->setGradientColorWhite();
  followButton_ = std::make_shared<SBFollowButton>();
  // The view model is tested at press time because the button outlives any single post.
  // subscribe() disables the button until the command's signal ends, which keeps a second press
  // from starting the command again meanwhile.
  followButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (viewModel_) subscribe(viewModel_->followCommand(followButton_), followButton_);
  });
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{backgroundProfileHeaderImageView_, profilePictureView_,
                                                    usernameLabel_, marqueeScrollLabel_, followButton_}) {
    headerView_->addSubview(view);
  }
  contentView().addSubview(headerView_);

  promotedView_ = filled(Qt::white);
  promotedByLabel_ = std::make_shared<Label>();
  promotedByLabel_->setUserInteractionEnabled(true);
  // onTap() does not fit here because its action receives no position. promotedByTapped() needs
  // the point in the label's own coordinates to tell the user's name from the rest of the line.
  promotedByLabel_->addGestureRecognizer(
      std::make_shared<platform::ui::TapGestureRecognizer>([this](platform::ui::GestureRecognizer& tap) {
        if (viewModel_ && tap.state() == platform::ui::GestureRecognizer::Recognized) {
          promotedByTapped(tap.locationInView(promotedByLabel_.get()));
        }
      }));
  promotedView_->addSubview(promotedByLabel_);
  contentView().addSubview(promotedView_);
}

void SBFeedPostTableViewCell::buildMedia() {
  mediaView_ = filled(sbFeedDarkBackgroundColor());
  mediaView_->setIsAccessibilityElement(true);
  mediaView_->setClipsToBounds(true);
  player_ = std::make_shared<SBPlayer>();
  player_->setBackgroundColor(sbFeedDarkBackgroundColor());
  auto doubleTap = std::make_shared<platform::ui::TapGestureRecognizer>([this](auto& tap) {
    if (tap.state() == platform::ui::GestureRecognizer::Recognized) playerDoubleTapped();
  });
  doubleTap->setNumberOfTapsRequired(2);
  // The single tap waits until the double tap has failed. Without this, the first tap of a double
  // tap would already fire the player's single-tap gesture.
  player_->singleTapPlayGesture()->requireGestureRecognizerToFail(doubleTap);
  player_->addGestureRecognizer(doubleTap);
  mediaView_->addSubview(player_);
  contentView().addSubview(mediaView_);
}

// The overlays become children of mediaView_, which clips to its bounds, so an overlay placed
// partly or wholly outside the video does not cover the rows around it.
void SBFeedPostTableViewCell::buildOverlays() {
  mediaOptionsView_ = filled(QColor(0, 0, 0, 128));
  mediaOptionsView_->setHidden(true);
  mediaOptionsView_->setAccessibilityViewIsModal(true);
  shareOptionLabel_ = label(boldSBFeedFontWithSize(12), Qt::white);
  shareOptionLabel_->setText(QStringLiteral("%1:").arg(localized("Share")));
  shareOptionLabel_->setShadowColor(QColor(0, 0, 0, 82));
  shareOptionLabel_->setShadowOffset({1, 1});
  mediaOptionsView_->addSubview(shareOptionLabel_);
  // Text messages have no desktop equivalent: without a messages service there is no option.
  for (const int option : shareOptions) {
    if (option == messageShareOption && !SBShareConnect::canSendSMS()) continue;
    const ShareOptionLook look = shareOptionLook(option);
    auto cell = std::make_shared<SBFeedMediaOptionCell>(QStringLiteral("SBFeedMediaOptionCellID"));
    // Localized first and upper-cased second, so the default locale's casing rules apply to the
    // translated word and not to the key.
    const QString caption = QLocale().toUpper(SBCoreKitConstants::localizedString(QString::fromLatin1(look.caption)));
    cell->optionImageView().setImage(
        sbImageNamed(QString::fromLatin1(look.image), QStringLiteral("png")).uprightBitmap());
    cell->optionTitle().setText(caption);
    cell->setOptionCircleColor(look.circle);
    cell->setIsAccessibilityElement(true);
    cell->setAccessibilityLabel(caption);
    onTap(*cell, [this, option] { shareOptionSelected(option); });
    mediaOptionsView_->addSubview(cell);
    // Moving comes last: the pointer is empty afterwards, and the lines above still need it.
    shareOptionCells_.push_back(std::move(cell));
  }
  viewRelatedButton_ = borderedButton(localized("Watch Related Collabs"), QColor(25, 25, 25));
  viewRelatedButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (viewModel_) viewModel_->showRelatedPosts();
  });
  mediaOptionsView_->addSubview(viewRelatedButton_);

  collaboratorsView_ = filled(QColor(0, 0, 0, 230));
  // Hidden through its alpha rather than setHidden(), which allows a gradual fade. bind() sets it
  // back to 0, so an overlay left open does not carry over to the next post.
  collaboratorsView_->setAlpha(0);
  collaboratorsView_->setAccessibilityViewIsModal(true);
  collaboratorsTitle_ = label(boldSBFeedFontWithSize(12), sbFeedBlueColor());
  collabBottomFade_ = filled(Qt::black);
  collabCloseButton_ = std::make_shared<Button>();
  collabCloseButton_->setTitle(QStringLiteral("\u00d7"));
  collabCloseButton_->titleLabel().setFont(boldSBFeedFontWithSize(20));
  collabCloseButton_->setTitleColor(Qt::white);
  collabCloseButton_->addAction(platform::ui::TouchUpInside, [this](auto&) { didPressCloseCollabOverlayMenu(); });
  collaboratorsView_->addSubview(collaboratorsTitle_);
  collaboratorsView_->addSubview(collabBottomFade_);
  collaboratorsView_->addSubview(collabCloseButton_);

  adCampaignView_ = filled(QColor(0, 0, 0, 180));
  adCampaignImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  adCampaignImageView_->setClipsToBounds(true);
  adCampaignCaptionLabel_ = label(mediumSBFeedFontWithSize(12), Qt::white);
  adCampaignCaptionLabel_->setNumberOfLines(2);
  learnMoreButton_ = borderedButton(localized("Learn More"), sbFeedDarkBackgroundColor());
  learnMoreButton_->addAction(platform::ui::TouchUpInside, [this](auto&) { didPressAdCampaignButton(); });
  adCampaignView_->addSubview(adCampaignImageView_);
  adCampaignView_->addSubview(adCampaignCaptionLabel_);
  adCampaignView_->addSubview(learnMoreButton_);

  likeLargeImageView_ = std::make_shared<ImageView>();
  likeLargeImageView_->setHidden(true);
  likeLargeImageView_->setUserInteractionEnabled(false);
  // The order is the stacking order, from back to front: the share options lowest, the heart on
  // top. The heart takes no touches, so a tap on it reaches what lies beneath. The cast is needed
  // because a braced list of this kind must have one element type.
  for (const auto& overlay :
       {mediaOptionsView_, collaboratorsView_, adCampaignView_, std::static_pointer_cast<View>(likeLargeImageView_)}) {
    mediaView_->addSubview(overlay);
  }
}

void SBFeedPostTableViewCell::buildMusicAndActions() {
  musicView_ = filled(Qt::white);
  // musicButton_ is an image view, not a Button; its tap comes from the onTap() loop in the
  // constructor. The ring and the dot are added after it below, so they are drawn over the record.
  musicButton_->setBackgroundColor(Qt::black);
  musicButton_->layer().setCornerRadius(16);
  musicButton_->layer().setBorderWidth(1);
  musicButton_->layer().setBorderColor(QColor(0, 0, 0, 51));
  musicButton_->setClipsToBounds(true);
  musicButton_->setAccessibilityLabel(localized("Show Music Info"));
  musicOuterCenterView_ = recordCentre(6, QColor(0, 0, 0, 128));
  musicCenterView_ = recordCentre(3, sbFeedRedColor());
  artistLabel_ = label(mediumSBFeedFontWithSize(14), sbProfileTextColor());
  songLabel_ = label(mediumSBFeedFontWithSize(12), sbProfileTextColor());
  listenButton_ = iconButton(QStringLiteral("FeedListen"), QStringLiteral("Listen on Apple Music"));
  listenButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (viewModel_) subscribe(viewModel_->listenMusicCommand(), listenButton_);
  });
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           musicButton_, musicOuterCenterView_, musicCenterView_, artistLabel_, songLabel_, listenButton_}) {
    musicView_->addSubview(view);
  }
  contentView().addSubview(musicView_);

  actionView_ = filled(Qt::white);
  // No member holds this separator; actionView_ alone keeps it alive, as its first subview.
  actionView_->addSubview(filled(separatorGrey));
  likeButton_ = iconButton(QStringLiteral("FeedLike"), QStringLiteral("Like"));
  // The second image belongs to the selected state, so the isLiked subscription in bind() changes
  // the icon just by calling setSelected().
  likeButton_->setImage(sbImageNamed(QStringLiteral("FeedLiked"), QStringLiteral("png")).uprightBitmap(),
                        platform::ui::StateSelected);
  likeButton_->addAction(platform::ui::TouchUpInside, [this](auto&) { likeButtonPressed(); });
  commentButton_ = iconButton(QStringLiteral("FeedComment"), QStringLiteral("Add Comment"));
  commentButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (viewModel_) viewModel_->showComment(true);
  });
  sharebutton_ = iconButton(QStringLiteral("FeedShare"), QStringLiteral("Share"));
  sharebutton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (viewModel_) subscribe(viewModel_->promotePostCommand(sharebutton_), sharebutton_);
  });
  moreButton_ = iconButton(QStringLiteral("FeedMore"), QStringLiteral("More Options"));
  moreButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (viewModel_) subscribe(viewModel_->moreCommand(moreButton_), moreButton_);
  });
  rightActionButton_ = std::make_shared<Button>();
  rightActionButton_->titleLabel().setFont(boldSBFeedFontWithSize(12));
  rightActionButton_->layer().setCornerRadius(4);
  rightActionButton_->layer().setBorderWidth(1);
  // This press does not go through subscribe(), so nothing here disables the button while the
  // command runs; setupRightActionButton() decides whether it takes touches. The button is wrapped
  // as a shared_ptr to View, and a receiver must read exactly that type from the variant, since
  // QVariant does not convert it to the derived one.
  rightActionButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (viewModel_)
      viewModel_->actionButtonCommand().execute(QVariant::fromValue<std::shared_ptr<View>>(rightActionButton_));
  });
  for (const auto& button : {likeButton_, commentButton_, sharebutton_, moreButton_, rightActionButton_}) {
    actionView_->addSubview(button);
  }
  contentView().addSubview(actionView_);

  likesLabel_ = std::make_shared<Label>();
  collaboratorsLabel_ = std::make_shared<Label>();
  contentView().addSubview(likesLabel_);
  contentView().addSubview(collaboratorsLabel_);
}

void SBFeedPostTableViewCell::buildCaption() {
  captionCell_ = std::make_shared<SBFeedCommentTableViewCell>();
  viewMoreLabel_ = label(mediumSBFeedFontWithSize(14), sbFeedBlueColor());
  contentView().addSubview(captionCell_);
  contentView().addSubview(viewMoreLabel_);
}

// Wrapped as the base pointer type on purpose: setViewModel() and heightInFrame() ask the variant
// for that exact type, and a variant holding the derived pointer would come out null there.
QVariant SBFeedPostTableViewCell::viewModel() const {
  return QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(viewModel_);
}

// The subscriptions go first, because their callbacks read viewModel_ and must not run for the old
// post once the pointer has changed. With a null or unsuitable item the cell stays unbound, and
// onTap() ignores taps until the next post arrives.
void SBFeedPostTableViewCell::setViewModel(const QVariant& item) {
  bindings_.clear();
  viewModel_ = std::dynamic_pointer_cast<SBFeedPostViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>());
  if (!viewModel_) return;
  bind();
}

// Needs a non-null viewModel_ and an empty bindings_, both provided by setViewModel(). The order
// matters in places: showCollaborators() may replace the header's accessibility label set here,
// and applyAccessibilityOptions() reads texts and visibility that the earlier steps fill in.
void SBFeedPostTableViewCell::bind() {
  const SBMediaPost& post = *viewModel_->postModel()->mediaPost();
  player_->setBackgroundColor(sbFeedDarkBackgroundColor());
  player_->setViewModel(viewModel_->mediaViewModel());
  // These flags belong to the previous post's like. Left set, they would describe a request or an
  // animation the new post never had.
  requestedLike_ = false;
  animatingHeart_ = false;
  likeLargeImageView_->setHidden(true);
  // subscribe() disables its sender until a signal ends. A cell reused during such a command would
  // otherwise offer the new post buttons that do not respond.
  for (const auto& button : std::initializer_list<std::shared_ptr<Button>>{likeButton_, followButton_, listenButton_,
                                                                           moreButton_, sharebutton_}) {
    button->setUserInteractionEnabled(true);
  }
  collaboratorsView_->setAlpha(0);
  usernameLabel_->setText(post.username());
  profilePictureLoading_.loadImageAtURL(post.userProfileImageURL());
  headerView_->setAccessibilityLabel(QStringLiteral("%1, %2").arg(localized("Post by"), post.username()));
  bindMusic();
  bindPromoted();
  mediaOptionsView_->setHidden(true);
  // std::as_const makes this call the const showCollaborators(), which answers a question. The
  // related button appears if either condition holds.
  const bool related = std::as_const(*viewModel_).showCollaborators() || viewModel_->postModel()->canCollaborate();
  viewRelatedButton_->setAlpha(related ? 1 : 0);
  bindCampaign();
  bindCaption();
  showCollaborators();
  setupRightActionButton();

  // Signals may fire on other threads while views belong to the main one, so each subscription
  // below is delivered there.
  const auto main = SBModelSchedulers::main();
  // "Sent" once a collaboration request is on its way; "Collab" again if it failed.
  bindings_.emplace_back(viewModel_->postModel()->collaborationRequestedSignal().skip(1).deliverOn(main).subscribeNext(
      [this](const QVariant&) { setupRightActionButton(); }));
  bindings_.emplace_back(viewModel_->showFollowButtonSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& shown) { showFollowButton(!shown.toBool()); }));
  // Passing the negated followButtonShown_ repeats the last wish of the view model without
  // changing it; only the follow state that showFollowButton() reads is new.
  bindings_.emplace_back(
      viewModel_->postModel()->isFollowedSignal().deliverOn(main).subscribeNext([this](const QVariant& following) {
        followButton_->setFollowing(following.toBool());
        showFollowButton(!followButtonShown_);
      }));
  // distinctUntilChanged() drops repeats, so a repeated "liked" does not start the heart again:
  // the values true, true, false, true call animateLikeHeart() twice, not three times.
  bindings_.emplace_back(viewModel_->postModel()->isLikedSignal().distinctUntilChanged().deliverOn(main).subscribeNext(
      [this](const QVariant& liked) {
        likeButton_->setSelected(liked.toBool());
        likesLabel_->setAttributedText(viewModel_->likesString());
        if (liked.toBool()) animateLikeHeart();
      }));
  bindings_.emplace_back(viewModel_->postModel()->likesCountSignal().deliverOn(main).subscribeNext(
      [this](const QVariant&) { likesLabel_->setAttributedText(viewModel_->likesString()); }));
  bindings_.emplace_back(player_->isPlayingProperty().signal().deliverOn(main).subscribeNext(
      [this](const QVariant& playing) { playerStateChanged(playing.toBool()); }));
  // Filled directly as well, so both texts belong to this post even before a signal delivers a
  // value.
  likesLabel_->setAttributedText(viewModel_->likesString());
  collaboratorsLabel_->setAttributedText(viewModel_->viewsAndCollaboratorsString());
  applyAccessibilityOptions();
  setNeedsLayout();
}

QString SBFeedPostTableViewCell::artistLabelText() const { return artistLabel_->text(); }

// Builds the reading order from what the post shows, so it must run after the bind steps. A
// promoted line, music row, action button, caption or view-more text that is absent is left out,
// and a screen reader does not stop on an empty element.
void SBFeedPostTableViewCell::applyAccessibilityOptions() {
  std::vector<std::shared_ptr<platform::ui::Accessible>> elements{headerView_, followButton_};
  if (viewModel_->isPromotedPost()) elements.push_back(promotedByLabel_);
  elements.push_back(mediaView_);
  const bool music = viewModel_->hasMusic() || viewModel_->needsMusicTag();
  musicView_->setIsAccessibilityElement(music);
  // A post that still needs a tag has nothing to listen to: its music row is read, but the listen
  // button is not.
  listenButton_->setIsAccessibilityElement(music && !viewModel_->needsMusicTag());
  if (music) {
    musicView_->setAccessibilityLabel(
        QStringLiteral("%1, %2, %3").arg(localized("Song played"), songLabel_->text(), artistLabel_->text()));
    elements.push_back(musicView_);
    if (!viewModel_->needsMusicTag()) elements.push_back(listenButton_);
  }
  elements.insert(elements.end(), {likeButton_, commentButton_, moreButton_, sharebutton_});
  if (!rightActionButton_->isHidden()) elements.push_back(rightActionButton_);
  elements.insert(elements.end(), {likesLabel_, collaboratorsLabel_});
  if (!captionCell_->accessibilityLabel().isEmpty()) elements.push_back(captionCell_);
  if (!viewMoreLabel_->text().isEmpty()) elements.push_back(viewMoreLabel_);
  setAccessibilityElements(std::move(elements));
}

// Three cases: a tagged song, a post that asks for a tag, and neither. Each sets both texts and
// the listen button's alpha, since a reused cell may come from any of the others. Music wins if
// both conditions hold, because it is tested first.
void SBFeedPostTableViewCell::bindMusic() {
  if (viewModel_->hasMusic()) {
    musicButton_->layer().setBorderWidth(1);
    musicButton_->setBackgroundColor(Qt::black);
    SBImageViewLoading::Options record;
    record.placeholder = sbImageNamed(QStringLiteral("SBMusicEmptyRecord"), QStringLiteral("png"));
    // The same picture serves while loading and after a failure, so a song without reachable
    // artwork keeps the empty record.
    record.failureImage = record.placeholder;
    musicArtworkLoading_.loadImageAtURL(viewModel_->musicArtworkURL(), record);
    artistLabel_->setText(viewModel_->artistName());
    songLabel_->setText(viewModel_->trackName());
    listenButton_->setAlpha(1);
  } else if (viewModel_->needsMusicTag()) {
    // The border and black background of a record would frame this icon, so they are removed here;
    // the first case puts them back for a tagged song.
    musicButton_->setImage(sbImageNamed(QStringLiteral("MusicTagNeeded"), QStringLiteral("png")).uprightBitmap());
    musicButton_->setBackgroundColor(Qt::transparent);
    musicButton_->layer().setBorderWidth(0);
    artistLabel_->setText(localized("Add Title, Artist"));
    songLabel_->setText(localized("Tag music"));
    listenButton_->setAlpha(0);
  } else {
    artistLabel_->setText({});
    songLabel_->setText({});
    listenButton_->setAlpha(0);
  }
  musicView_->setHidden(!viewModel_->hasMusic() && !viewModel_->needsMusicTag());
  musicOuterCenterView_->setHidden(!viewModel_->hasMusic());
  musicCenterView_->setHidden(!viewModel_->hasMusic());
}

// The text is emptied for an ordinary post, so neither the label nor a screen reader keeps the
// promoter of the previous one.
void SBFeedPostTableViewCell::bindPromoted() {
  const bool promoted = viewModel_->isPromotedPost();
  promotedView_->setHidden(!promoted);
  promotedByLabel_->setAttributedText(promoted ? viewModel_->promotedString() : platform::ui::AttributedString());
  promotedByLabel_->setIsAccessibilityElement(promoted);
}

// A post without comments passes a null caption row and an empty view-more text, in step with
// captionRowsHeight(), which then adds nothing for the view-more row.
void SBFeedPostTableViewCell::bindCaption() {
  const auto* comments = viewModel_->comments();
  captionCell_->setViewModel(QVariant::fromValue(comments ? comments->captionRow() : nullptr));
  captionCell_->setFeedPostModel(viewModel_);
  viewMoreLabel_->setText(comments ? comments->viewMore() : QString());
}

// followButtonShown_ keeps what the view model asked for, apart from whether the button is
// visible. If it asked for the button and the user follows the owner, the alpha is 0 but the flag
// stays true; after an unfollow the isFollowed subscription calls this again and the button
// returns.
void SBFeedPostTableViewCell::showFollowButton(bool hidden) {
  followButtonShown_ = !hidden;
  const bool show = !hidden && !viewModel_->postModel()->isFollowed();
  followButton_->setAlpha(show ? 1 : 0);
  headerView_->setNeedsLayout();
  setNeedsLayout();
}

void SBFeedPostTableViewCell::showCollaborators() {
  const SBMediaPost& post = *viewModel_->postModel()->mediaPost();
  // The rows below are built in this list's order and their taps pass an index into it, so the
  // list and the rows must be replaced together.
  collaborators_ = post.collaborators;
  const auto others = SBCollaboratorsLine::others(post);
  const auto overlay = metrics::collaboratorsOverlay(static_cast<int>(collaborators_.size()),
                                                     static_cast<int>(others.size()), mediaSize(*viewModel_, frame()));
  actionCollabHeight_ = overlay.height;
  collabBottomFade_->setHidden(!overlay.fades);
  collaboratorsTitle_->setText(localized("COLLABORATORS"));

  // Clearing the vector alone is not enough: the overlay still holds the rows as subviews, and
  // those of the previous post would stay on screen.
  for (const auto& row : collaboratorRows_) row->removeFromSuperview();
  collaboratorRows_.clear();
  for (int index = 0; index < collaborators_.size(); ++index) {
    auto row = std::make_shared<SBFeedUserCollectionViewCell>();
    const auto user = viewModel_->postModel()->collaboratorModel(*collaborators_[index]);
    row->setViewModel(QVariant::fromValue(SBFeedUsersViewModel::makeRow(user, viewModel_->viewManager())));
    // The line separates neighbours, so the last row has none: with three collaborators it is
    // hidden at index 2.
    row->lineView().setHidden(index == collaborators_.size() - 1);
    onTap(*row, [this, index] { collaboratorSelected(index); });
    // Position 0 is the back, so the title, the bottom fade and the close button stay above the
    // rows, also when these scroll.
    collaboratorsView_->insertSubview(row, 0);
    collaboratorRows_.push_back(std::move(row));
  }
  // With nobody but the owner there is no line to scroll, and the header keeps the shorter label
  // bind() gave it. Otherwise the names are added to that label below, so a screen reader hears
  // them too.
  if (others.isEmpty()) {
    marqueeScrollLabel_->setAlpha(0);
    marqueeScrollLabel_->setMarqueeText({});
    return;
  }
  const platform::ui::AttributedString line = SBCollaboratorsLine::text(others);
  marqueeScrollLabel_->setAlpha(1);
  marqueeScrollLabel_->setMarqueeAttributedText(line);
  headerView_->setAccessibilityLabel(
      QStringLiteral("%1, %2, %3").arg(localized("Post by"), post.username(), line.string()));
}

// Runs in each bind and again when the collaboration request changes, so it works out the whole
// look from fresh data.
void SBFeedPostTableViewCell::setupRightActionButton() {
  const auto data = viewModel_->rightActionButton();
  const bool collaborationPost = viewModel_->postModel()->mediaPost()->collaborative;
  rightActionButton_->setHidden(collaborationPost || !data);
  // Also the null check: the button is hidden whenever `data` is null, so the lines after this may
  // dereference it.
  if (rightActionButton_->isHidden()) return;
  rightActionButton_->setUserInteractionEnabled(data->enabled());
  rightActionButton_->setTitle(data->title());
  if (!data->imageName().isEmpty()) {
    rightActionButton_->setImage(sbImageNamed(data->imageName(), QStringLiteral("png")).uprightBitmap());
  }
  rightActionButton_->setBackgroundColor(data->backgroundColor());
  rightActionButton_->setTitleColor(data->tintColor());
  // Recognized by its localized title, so both sides must use the same key. This button gets a
  // border of 1 in its own background colour, which blends in; others take their own width and a
  // border in the tint colour.
  const bool collab = data->title() == localized("Collab");
  rightActionButton_->layer().setBorderWidth(collab ? 1 : data->borderWidth());
  rightActionButton_->layer().setBorderColor(collab ? data->backgroundColor() : data->tintColor());
}

// Returns the bar to its hidden start for each post. Dropping the timer cancels a slide-in still
// pending for the previous post, and clearing didShowCampaign_ lets the bar appear once for this
// one.
void SBFeedPostTableViewCell::bindCampaign() {
  campaignCheckTimer_.reset();
  adCampaignBottom_ = -campaignBarHeight;
  didShowCampaign_ = false;
  adCampaignView_->setAlpha(0);
  if (!viewModel_->hasAdCampaign()) {
    adCampaignLoading_.loadImageAtURL({});
    adCampaignCaptionLabel_->setText({});
    // The background image doubles as the record of which gradient the marquee has: set means
    // featured, null means white. It must be tested before the next line clears it.
    if (!backgroundProfileHeaderImageView_->image().isNull()) marqueeScrollLabel_->setGradientColorWhite();
    backgroundProfileHeaderImageView_->setImage({});
    return;
  }
  adCampaignLoading_.loadImageAtURL(viewModel_->adCampaignArtworkURL());
  adCampaignCaptionLabel_->setText(viewModel_->adCampaignCaption());
  const QString title = viewModel_->adCampaignButtonTitle();
  learnMoreButton_->setTitle(title.isEmpty() ? localized("Learn More") : title);
  // Going from one campaign post straight to another leaves the image and the gradient as they
  // are; only a cell that was plain before needs both.
  if (backgroundProfileHeaderImageView_->image().isNull()) {
    backgroundProfileHeaderImageView_->setImage(
        sbImageNamed(QStringLiteral("VocalyneFeatured"), QStringLiteral("png")).uprightBitmap());
    marqueeScrollLabel_->setGradientColorFeatured();
  }
  // Sent when a campaign post is bound, not when the bar slides in, so a row scrolled past before
  // the slide-in is counted as well.
  trackAdCampaign(QStringLiteral("[SB]AdCampaign Impression"));
}
