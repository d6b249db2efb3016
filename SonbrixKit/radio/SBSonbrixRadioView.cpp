/*
 * Builds the radio screen's view tree, styles it and lays it out. Construction creates the parts,
 * nests them and applies the fixed look; create then adds the constraints that let the playlist
 * list, the bar and the now-playing panel move. Each layout pass places the remaining parts by
 * frames, working from the whole view down to the panel and then to the control strip, because
 * each step reads sizes set by the one before. The hidden flag of mediaPlayer_ is shared state: it
 * decides whether the cover is a disc and whether it spins.
 */
#include "SonbrixKit/radio/SBSonbrixRadioView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioBarView.h"
#include "SonbrixKit/radio/SBSonbrixRadioOnboardView.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayerLayerView.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <numbers>

using namespace platform::ui;
using Attribute = LayoutConstraint::Attribute;
using Relation = LayoutConstraint::Relation;

namespace {
// Goes through uprightBitmap so that controls and the slider thumb get a plain QImage.
QImage picture(const char* name) { return sb_ImageNamed(QString::fromUtf8(name)).uprightBitmap(); }

// Used twice in layoutNowPlaying, once to limit the cover's size and once to place the strip at
// the foot, so both follow a change here.
constexpr double controlsHeight = 170;
constexpr double postButtonSide = 36;
constexpr double badgeSide = 96;
// The disc centres given to the back and next buttons in styleParts are written for this size;
// change them together.
constexpr QSizeF transportButton{44, 42};
}  // namespace

// The constructor is private, so std::make_shared cannot reach it and plain new is used. The
// constraint pointers are null until installConstraints has run, and their accessors dereference
// them, so a view must not be handed out before that step.
std::shared_ptr<SBSonbrixRadioView> SBSonbrixRadioView::create() {
  std::shared_ptr<SBSonbrixRadioView> view(new SBSonbrixRadioView());
  view->installConstraints();
  return view;
}

SBSonbrixRadioView::SBSonbrixRadioView()
    : mediaPlayer_(std::make_shared<SBSonbrixRadioPlayerLayerView>()),
      headerPlaylistView_(std::make_shared<View>()),
      headerPlayListLabel_(std::make_shared<Label>()),
      currentPlaylistButton_(std::make_shared<Button>()),
      playlistTableView_(std::make_shared<TableView>()),
      playlistListTableView_(std::make_shared<TableView>()),
      infoPlaylistLabel_(std::make_shared<Label>()),
      nowPlayingView_(std::make_shared<View>()),
      coverArt_(std::make_shared<ImageView>()),
      profilePicImageView_(std::make_shared<ImageView>()),
      addToPlaylistButton_(std::make_shared<Button>()),
      moreButton_(std::make_shared<Button>()),
      artistLabel_(std::make_shared<Label>()),
      titleLabel_(std::make_shared<Label>()),
      collabButton_(std::make_shared<Button>()),
      marqueeLabel_(std::make_shared<SBScrollMarqueeLabel>()),
      repeatButton_(std::make_shared<Button>()),
      likeLargeImageView_(std::make_shared<ImageView>()),
      addedToPlaylistImageView_(std::make_shared<ImageView>()),
      promotionLargeImageView_(std::make_shared<ImageView>()),
      timeSlider_(std::make_shared<Slider>()),
      currentTimeLabel_(std::make_shared<Label>()),
      remainingTimeLabel_(std::make_shared<Label>()),
      playerControlsView_(std::make_shared<View>()),
      playButton_(std::make_shared<Button>()),
      backButton_(std::make_shared<Button>()),
      nextButton_(std::make_shared<Button>()),
      listenButton_(std::make_shared<Button>()),
      likeButton_(std::make_shared<Button>()),
      promoteButton_(std::make_shared<Button>()),
      loadingView_(std::make_shared<ActivityIndicatorView>()),
      playActivityIndicatorView_(std::make_shared<ActivityIndicatorView>()),
      nowPlayingBarView_(std::make_shared<SBSonbrixRadioBarView>()),
      onboardRadioView_(std::make_shared<SBSonbrixRadioOnboardView>()) {
  headerPlaylistView_->addSubview(headerPlayListLabel_);
  headerPlaylistView_->addSubview(currentPlaylistButton_);
  // The element type is spelled out because the parts have different classes, which a bare braced
  // list could not deduce. The same holds for the two loops that follow.
  for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{
           timeSlider_, currentTimeLabel_, remainingTimeLabel_, repeatButton_, backButton_, playButton_, nextButton_,
           playActivityIndicatorView_}) {
    playerControlsView_->addSubview(part);
  }
  // Order is back to front: the three large badges come last so that they appear over the cover,
  // whose centre they share.
  for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{
           coverArt_, mediaPlayer_, profilePicImageView_, marqueeLabel_, titleLabel_, artistLabel_, likeButton_,
           promoteButton_, addToPlaylistButton_, collabButton_, listenButton_, moreButton_, playerControlsView_,
           likeLargeImageView_, addedToPlaylistImageView_, promotionLargeImageView_}) {
    nowPlayingView_->addSubview(part);
  }
  // The now-playing panel is added last so that it covers the lists, the header and the bar when
  // it is unfolded.
  for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{
           playlistTableView_, infoPlaylistLabel_, loadingView_, headerPlaylistView_, playlistListTableView_,
           onboardRadioView_, nowPlayingBarView_, nowPlayingView_}) {
    addSubview(part);
  }
  styleParts();
}

// Runs once, from the constructor, before any part has a size. Looks that depend on size, such as
// the discs of the cover and the owner's picture, are left to the layout pass.
void SBSonbrixRadioView::styleParts() {
  headerPlaylistView_->setBackgroundColor(sbFeedDarkBackgroundColor());
  setBackgroundColor(SBRadioLook::background());
  // The folded panel and the resting bar lie outside the view; nothing of them shows.
  setClipsToBounds(true);
  nowPlayingView_->setBackgroundColor(SBRadioLook::background());
  playerControlsView_->setBackgroundColor(sbFeedVeryDarkTextColor());
  for (TableView* table : {playlistTableView_.get(), playlistListTableView_.get()}) {
    table->setBackgroundColor(SBRadioLook::background());
    table->setSeparatorColor(SBRadioLook::darkGrey());
    // The bottom inset equals the bar's height, so the last row can be scrolled clear of the bar
    // when it is shown.
    table->setContentInset(QMarginsF(0, 0, 0, barHeight));
  }
  // Rows can still be chosen while the playlist is being edited.
  playlistTableView_->setAllowsSelectionDuringEditing(true);
  // The list's first constraint already puts it in its open position, so this flag is what keeps
  // it from covering the playlist at the start.
  playlistListTableView_->setHidden(true);
  infoPlaylistLabel_->setFont(mediumSBFeedFontWithSize(14));
  infoPlaylistLabel_->setTextColor(sbFeedLightTextColor());
  infoPlaylistLabel_->setTextAlignment(TextAlignment::Center);
  // Zero lifts the limit on lines, so a long message wraps within the label's 60-point height.
  infoPlaylistLabel_->setNumberOfLines(0);
  infoPlaylistLabel_->setHidden(true);
  coverArt_->setAlpha(0.2);
  coverArt_->setContentMode(ContentMode::ScaleAspectFill);
  profilePicImageView_->setContentMode(ContentMode::ScaleAspectFill);
  profilePicImageView_->setBackgroundColor(sbFeedRedColor());
  // These eight buttons are given no title here, so the label is what a screen reader has to
  // announce. Buttons that get a visible title further down are left out.
  const std::pair<Button*, const char*> labels[] = {{likeButton_.get(), "Like"},
                                                    {promoteButton_.get(), "Promote"},
                                                    {playButton_.get(), "Play"},
                                                    {moreButton_.get(), "More Options"},
                                                    {addToPlaylistButton_.get(), "Add to Playlist"},
                                                    {repeatButton_.get(), "Repeat"},
                                                    {backButton_.get(), "Previous Track"},
                                                    {nextButton_.get(), "Next Track"}};
  for (const auto& [button, label] : labels)
    button->setAccessibilityLabel(SBRadioLook::localized(QString::fromUtf8(label)));
  timeSlider_->setAccessibilityLabel(SBRadioLook::localized(QStringLiteral("Timeline")));
  // Setting traits replaces the earlier value, so both are given: adjustable lets a screen reader
  // user move the thumb, and the other marks a value that changes often.
  timeSlider_->setAccessibilityTraits(AccessibilityTraitUpdatesFrequently | AccessibilityTraitAdjustable);
  // Both time labels are taken out of the accessibility tree, leaving the slider as the one
  // element for the position.
  currentTimeLabel_->setIsAccessibilityElement(false);
  remainingTimeLabel_->setIsAccessibilityElement(false);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setFont(boldSBFeedFontWithSize(14));
  // The title shares its frame with the marquee, so it starts transparent; showing both at once
  // would draw one text over the other.
  titleLabel_->setAlpha(0);
  artistLabel_->setTextAlignment(TextAlignment::Center);
  artistLabel_->setTextColor(sbFeedBlueColor());
  artistLabel_->setFont(boldSBFeedFontWithSize(12));
  marqueeLabel_->setMarqueeFont(mediumSBFeedFontWithSize(14));
  marqueeLabel_->setMarqueeColor(Qt::white);
  // The range is 0 to 1, so the value is a fraction: 0.25 puts the thumb a quarter of the way
  // along.
  timeSlider_->setMinimumValue(0);
  timeSlider_->setMaximumValue(1);
  timeSlider_->setValue(0);
  timeSlider_->setMinimumTrackTintColor(sbFeedRedColor());
  timeSlider_->setMaximumTrackTintColor(Qt::gray);
  timeSlider_->setThumbImage(picture("SliderThumb.png"));
  for (Label* time : {currentTimeLabel_.get(), remainingTimeLabel_.get()}) {
    time->setTextAlignment(TextAlignment::Center);
    time->setTextColor(sbTextColor());
    time->setFont(mediumSBFeedFontWithSize(12));
  }
  // The disc is 42 across and its centre is in the button's own coordinates. In a 44 by 42 button
  // a centre of (22, 21) covers 1 to 43 across; the next button's centre lies two points further
  // left.
  SBRadioLook::cutToDisc(*backButton_, 42, QPointF(22, 21));
  SBRadioLook::cutToDisc(*nextButton_, 42, QPointF(20, 21));
  for (Button* disc : {backButton_.get(), nextButton_.get()}) disc->setBackgroundColor(QColor(0, 0, 0, 128));
  collabButton_->setBackgroundColor(QColor(241, 231, 0));
  collabButton_->layer().setCornerRadius(4);
  collabButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  collabButton_->setTitleColor(Qt::black);
  collabButton_->setTitle(SBRadioLook::localized(QStringLiteral("Collab")));
  // Transparent rather than hidden, so it is brought into view through its alpha. The listen
  // button starts the same way.
  collabButton_->setAlpha(0);
  currentPlaylistButton_->titleLabel().setFont(boldSBFeedFontWithSize(14));
  currentPlaylistButton_->setTitle(SBRadioLook::localized(QStringLiteral("Select")));
  currentPlaylistButton_->setTitleColor(Qt::white);
  // The title drops to about half strength while the button is pressed.
  currentPlaylistButton_->setTitleColor(QColor(255, 255, 255, 128), StateHighlighted);
  currentPlaylistButton_->setBackgroundColor(sbFeedRedColor());
  currentPlaylistButton_->layer().setCornerRadius(4);
  headerPlayListLabel_->setFont(mediumSBFeedFontWithSize(14));
  headerPlayListLabel_->setTextColor(Qt::white);
  listenButton_->setBackgroundColor(Qt::black);
  listenButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  listenButton_->setTitle(QStringLiteral("iTunes"));
  listenButton_->layer().setBorderColor(Qt::white);
  listenButton_->layer().setBorderWidth(1);
  listenButton_->layer().setCornerRadius(4);
  listenButton_->setAlpha(0);
  onboardRadioView_->setHidden(true);
  repeatButton_->imageView().setContentMode(ContentMode::ScaleAspectFit);
  // The pictures of the controls.
  likeButton_->setImage(picture("RadioLike.png"));
  likeButton_->setImage(picture("RadioLiked.png"), StateSelected);
  promoteButton_->setImage(picture("RadioPromote.png"));
  addToPlaylistButton_->setImage(picture("RadioAddPlaylist.png"));
  addToPlaylistButton_->setImage(picture("RadioAddedPlaylist.png"), StateSelected);
  moreButton_->setImage(picture("RadioMore.png"));
  backButton_->setImage(picture("RadioPrevious.png"));
  nextButton_->setImage(picture("RadioNext.png"));
  playButton_->setImage(picture("RadioPlay.png"));
  playButton_->setImage(picture("RadioPause.png"), StateSelected);
  // The badges stay hidden until a caller shows one; layout keeps them sized and centred
  // meanwhile.
  for (ImageView* badge :
       {likeLargeImageView_.get(), addedToPlaylistImageView_.get(), promotionLargeImageView_.get()}) {
    badge->setHidden(true);
    badge->setContentMode(ContentMode::ScaleAspectFit);
  }
  // The radio plays sound only: the video surface stays hidden and the cover spins.
  mediaPlayer_->setHidden(true);
  for (ActivityIndicatorView* spinner : {loadingView_.get(), playActivityIndicatorView_.get()}) {
    // Stopping a spinner is enough to make it vanish, so callers need not hide it as well.
    spinner->setHidesWhenStopped(true);
    spinner->setColor(Qt::white);
  }
}

// The list of playlists and the now-playing panel move by their constraints; what
// lies inside them is placed by frames.
void SBSonbrixRadioView::installConstraints() {
  // These three are positioned by constraints alone. With the translation left on, their frames
  // would also be turned into constraints and would conflict with the ones added below.
  for (View* moving : {static_cast<View*>(playlistListTableView_.get()), static_cast<View*>(nowPlayingView_.get()),
                       static_cast<View*>(nowPlayingBarView_.get())}) {
    moving->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  // Reads as first.a = second.b + constant, with a multiplier of 1. The sign therefore depends on
  // which view comes first, which matters for the bar's foot below.
  const auto make = [](View& first, Attribute a, View* second, Attribute b, double constant) {
    return LayoutConstraint::make(first, a, Relation::Equal, second, b, 1, constant);
  };
  // A constant of headerHeight is the open position. The height is the view's less 44, so in a
  // 568-point view the list covers 44 to 568; a larger constant slides it down without resizing
  // it.
  topPlaylistListTopConstraint_ = make(*playlistListTableView_, Attribute::Top, this, Attribute::Top, headerHeight);
  // Created but not added. Once active it puts the bar at -50 to 0, just above the view, and the
  // panel, whose top hangs from the bar's bottom, then fills the view exactly.
  nowPlayingViewBarTopConstraint_ = make(*nowPlayingBarView_, Attribute::Top, this, Attribute::Top, -barHeight);
  // The bar's foot lies `constant` above the view's foot: 0 shows the bar, -50 hides it below.
  nowPlayingViewBarTopControlConstraint_ =
      make(*this, Attribute::Bottom, nowPlayingBarView_.get(), Attribute::Bottom, -barHeight);
  // Only the foot constraint joins the active set. In a 568-point view it starts the bar at 568 to
  // 618 with the panel below; a constant of 0 brings the bar to 518 to 568. The bar's height is
  // fixed, so having both top constraints active would be contradictory: deactivate one before
  // activating the other.
  addConstraints({
      topPlaylistListTopConstraint_,
      make(*playlistListTableView_, Attribute::Left, this, Attribute::Left, 0),
      make(*playlistListTableView_, Attribute::Width, this, Attribute::Width, 0),
      make(*playlistListTableView_, Attribute::Height, this, Attribute::Height, -headerHeight),
      make(*nowPlayingBarView_, Attribute::Left, this, Attribute::Left, 0),
      make(*nowPlayingBarView_, Attribute::Width, this, Attribute::Width, 0),
      LayoutConstraint::make(*nowPlayingBarView_, Attribute::Height, Relation::Equal, nullptr,
                             Attribute::NotAnAttribute, 1, barHeight),
      make(*nowPlayingView_, Attribute::Top, nowPlayingBarView_.get(), Attribute::Bottom, 0),
      make(*nowPlayingView_, Attribute::Left, this, Attribute::Left, 0),
      make(*nowPlayingView_, Attribute::Width, this, Attribute::Width, 0),
      make(*nowPlayingView_, Attribute::Height, this, Attribute::Height, 0),
      nowPlayingViewBarTopControlConstraint_,
  });
}

// Only stores the numbers and asks for layout; layoutControls applies them on the next pass. The
// container is not a view, just the room kept free between the back and next buttons.
void SBSonbrixRadioView::setPlayButtonSize(double container, double side) {
  playButtonContainer_ = container;
  playButtonSide_ = side;
  setNeedsLayout();
}

// Runs on every size change and after setPlayButtonSize. The three views moved by constraints get
// no frame here, because setting one would fight their constraints.
void SBSonbrixRadioView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  headerPlaylistView_->setFrame({0, 0, area.width(), headerHeight});
  // At 320 points wide the button spans 238 to 308 and the label ends at 226, which leaves 12
  // points between them and 12 at the right edge.
  currentPlaylistButton_->setFrame({area.width() - 82, 8, 70, headerHeight - 16});
  headerPlayListLabel_->setFrame({12, 0, area.width() - 106, headerHeight});
  const QRectF lists(0, headerHeight, area.width(), std::max(0.0, area.height() - headerHeight));
  playlistTableView_->setFrame(lists);
  onboardRadioView_->setFrame(lists);
  infoPlaylistLabel_->setFrame({24, headerHeight + 70, area.width() - 48, 60});
  loadingView_->setCenter({area.width() / 2, headerHeight + 40});
  // Must come before the mask step, which reads the new widths of the cover and the owner's
  // picture.
  layoutNowPlaying();
  // Showing or hiding the video surface does not change the cover by itself; the switch between
  // disc and full picture happens here, on the next layout.
  if (mediaPlayer_->isHidden()) {
    setupCovertArtMaskLayer();
  } else {
    // Takes off the disc left by an earlier pass so that the whole rectangular picture can show.
    coverArt_->layer().setMask(nullptr);
    coverArt_->setContentMode(ContentMode::ScaleAspectFit);
  }
}

// Works from the whole view's bounds, not the panel's. The constraints give the panel the same
// width and height, so the result holds whether it is folded or open.
void SBSonbrixRadioView::layoutNowPlaying() {
  const double width = bounds().width();
  const double height = bounds().height();
  // The cover is the largest square that leaves 48 points at each side and 170 for the margins and
  // rows around it, besides the controls. For 320 by 568 that is min(224, 228) = 224, at (48, 20).
  // A view under 340 points high gives 0 instead of a negative size.
  const double side = std::max(0.0, std::min(width - 96, height - controlsHeight - 170));
  const QRectF cover((width - side) / 2, 20, side, side);
  coverArt_->setFrame(cover);
  mediaPlayer_->setFrame(cover);
  for (ImageView* badge :
       {likeLargeImageView_.get(), addedToPlaylistImageView_.get(), promotionLargeImageView_.get()}) {
    // Bounds and centre, unlike a frame, remain meaningful if the badge carries a transform, so a
    // layout pass does not disturb its scale.
    badge->setBounds({0, 0, badgeSide, badgeSide});
    badge->setCenter(cover.center());
  }
  // For a QRectF, bottom is exactly top plus height. With the 224-point cover it is 244, so the
  // text starts at 258 and the button row at 310.
  const double below = cover.bottom() + 14;
  profilePicImageView_->setFrame({16, below, 40, 40});
  marqueeLabel_->setFrame({64, below, width - 128, 22});
  titleLabel_->setFrame({64, below, width - 128, 22});
  artistLabel_->setFrame({64, below + 22, width - 128, 18});
  const double buttons = below + 52;
  likeButton_->setFrame({16, buttons, postButtonSide, postButtonSide});
  // The left-hand buttons step by 36 + 8 = 44 points, starting at 16, 60 and 104.
  promoteButton_->setFrame({16 + postButtonSide + 8, buttons, postButtonSide, postButtonSide});
  addToPlaylistButton_->setFrame({16 + 2 * (postButtonSide + 8), buttons, postButtonSide, postButtonSide});
  moreButton_->setFrame({width - 16 - postButtonSide, buttons, postButtonSide, postButtonSide});
  // Moving down by 4 centres the 28-point height in the 36-point button row.
  collabButton_->setFrame({width - 16 - postButtonSide - 86, buttons + 4, 78, 28});
  listenButton_->setFrame({width - 16 - postButtonSide - 172, buttons + 4, 78, 28});
  playerControlsView_->setFrame({0, height - controlsHeight, width, controlsHeight});
  // Called after the strip has its frame, because it reads the strip's width.
  layoutControls();
}

// Coordinates here are local to the control strip, whose top is 0.
void SBSonbrixRadioView::layoutControls() {
  const double width = playerControlsView_->bounds().width();
  timeSlider_->setFrame({16, 8, width - 32, 30});
  currentTimeLabel_->setFrame({16, 38, 60, 16});
  remainingTimeLabel_->setFrame({width - 76, 38, 60, 16});
  const double middle = 100;
  // Bounds and centre keep the play button centred at whatever size setPlayButtonSize last stored.
  playButton_->setBounds({0, 0, playButtonSide_, playButtonSide_});
  playButton_->setCenter({width / 2, middle});
  playActivityIndicatorView_->setCenter({width / 2, middle});
  // Distance from the middle to the centre of each side button: half the container, half a button
  // and a gap of 8. With the default container of 84 it is 42 + 22 + 8 = 72, so at 320 wide the
  // back button spans 66 to 110 and the next button 210 to 254.
  const double reach = playButtonContainer_ / 2 + transportButton.width() / 2 + 8;
  backButton_->setFrame(QRectF(QPointF(width / 2 - reach - transportButton.width() / 2, middle - 21), transportButton));
  nextButton_->setFrame(QRectF(QPointF(width / 2 + reach - transportButton.width() / 2, middle - 21), transportButton));
  repeatButton_->setFrame({16, middle - 22, 44, 44});
}

// Needs the frames to be set first and takes each width as the side of a square. The cut is given
// in fixed numbers, so a new size calls for a new cut: a 224-point cover gets a disc centred at
// (112, 112).
void SBSonbrixRadioView::setupCovertArtMaskLayer() {
  for (ImageView* round : {profilePicImageView_.get(), coverArt_.get()}) {
    const double side = round->bounds().width();
    SBRadioLook::cutToDisc(*round, side, QPointF(side / 2, side / 2));
    round->setClipsToBounds(true);
  }
  coverArt_->setContentMode(ContentMode::ScaleAspectFill);
}

void SBSonbrixRadioView::playMusicIcon() {
  marqueeLabel_->startMarqueeAnimation();
  // With the video surface showing, the cover is a full rectangle, so only the marquee runs.
  if (!mediaPlayer_->isHidden()) return;
  // Clearing first keeps repeated calls from stacking rotations, and the angle of 0 gives each
  // start the same position.
  coverArt_->layer().removeAllAnimations();
  coverArt_->layer().setZRotation(0);
  coverArt_->layer().addEndlessRotation(rotationAnimationKey, 2 * std::numbers::pi_v<float>, 10);
}

// Does not test the video surface, so a spin begun while it was hidden also ends if it has been
// shown since.
void SBSonbrixRadioView::stopMusicIcon() {
  coverArt_->layer().removeAllAnimations();
  marqueeLabel_->stopMarqueeAnimation();
}

void SBSonbrixRadioView::showInfoPlaylistLabelWithMessage(const QString& message) {
  // Unhidden at zero alpha first, since a hidden label would not show the fade.
  infoPlaylistLabel_->setHidden(false);
  infoPlaylistLabel_->setAlpha(0);
  infoPlaylistLabel_->setText(message);
  // The closure holds its own shared pointer, not this, so the label stays alive through the
  // animation even if the view is released.
  auto label = infoPlaylistLabel_;
  View::animate(0.2, [label] { label->setAlpha(1); });
}

void SBSonbrixRadioView::hideInfoPlaylistLabel() {
  if (infoPlaylistLabel_->isHidden()) return;
  auto label = infoPlaylistLabel_;
  // The label is hidden only in the completion step; hiding it at once would cut off the fade. The
  // completion flag is ignored, so an interrupted fade hides it too.
  View::animate(
      0.2, [label] { label->setAlpha(0); }, [label](bool) { label->setHidden(true); });
}
