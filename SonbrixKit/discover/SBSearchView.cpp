/*
 * Builds and lays out the search screen's views: a top band with search bar and scope control, the
 * content below it, an error strip, and a permission card over a dimmed background. The
 * constructor creates them with the optional parts hidden or transparent, the show and hide
 * methods change them later, and layoutSubviews() derives the frames from the bounds. The
 * collection view and the card are unhidden before they fade in and hidden only after they fade
 * out.
 */
#include "SonbrixKit/discover/SBSearchView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBAnaylzeMusicOptionView.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

#include <QLocale>

using namespace platform::ui;

namespace {
constexpr double errorBoxHeight = 44;
constexpr double shrunkCard = 0.9;

QString searchViewText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// The reader moves to `focus`, or to the screen when none.
void screenChanged(View* focus) {
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, focus);
}
}  // namespace

SBSearchView::SBSearchView(const QRectF& frame)
    : View(frame),
      searchContainerView_(std::make_shared<View>()),
      searchBar_(std::make_shared<SearchBar>()),
      segmentControlBar_(std::make_shared<SegmentedControl>()),
      containerView_(std::make_shared<View>()),
      collectionView_(std::make_shared<CollectionView>()),
      infoLoadingLabel_(std::make_shared<Label>()),
      infoLoadingActivityView_(std::make_shared<ActivityIndicatorView>(QRectF(0, 0, 37, 37))),
      errorMessageContainer_(std::make_shared<View>()),
      errorMessageLabel_(std::make_shared<Label>()),
      errorMessageButton_(std::make_shared<Button>()),
      backgroundPermissionView_(std::make_shared<View>()),
      permissionView_(std::make_shared<SBAnaylzeMusicOptionView>()) {
  setBackgroundColor(Qt::white);
  searchContainerView_->setBackgroundColor(Qt::white);
  collectionView_->setBackgroundColor(Qt::white);
  infoLoadingActivityView_->setColor(sbFeedDarkTextColor());
  // With this, starting and stopping the spinner also shows and hides it.
  infoLoadingActivityView_->setHidesWhenStopped(true);
  infoLoadingLabel_->setFont(mediumSBFeedFontWithSize(14));
  infoLoadingLabel_->setTextColor(sbFeedDarkTextColor());
  infoLoadingLabel_->setTextAlignment(TextAlignment::Center);
  infoLoadingLabel_->setNumberOfLines(0);
  infoLoadingLabel_->setAlpha(0);
  searchBar_->setPlaceholder(searchViewText("Search"));
  searchBar_->searchField().setAccessibilityLabel(searchViewText("Search"));
  const QLocale locale;
  // Each segment goes in at the current count, that is at the end: Tags 0, People 1, Music 2.
  for (const char* scope : {"Tags", "People", "Music"})
    segmentControlBar_->insertSegment(locale.toUpper(searchViewText(scope)), segmentControlBar_->numberOfSegments());
  segmentControlBar_->setSelectedSegmentIndex(0);
  segmentControlBar_->setFont(mediumSBFeedFontWithSize(12));
  segmentControlBar_->setTintColor(sbFeedVeryDarkTextColor());
  // layoutSubviews() reads this flag to size the band, so changing it calls for a new layout pass.
  segmentControlBar_->setHidden(true);
  errorMessageContainer_->setBackgroundColor(sbFeedRedColor());
  errorMessageContainer_->setHidden(true);
  errorMessageContainer_->setAlpha(0);
  errorMessageLabel_->setFont(mediumSBFeedFontWithSize(13));
  errorMessageLabel_->setTextColor(Qt::white);
  errorMessageLabel_->setNumberOfLines(2);
  errorMessageButton_->setTitle(QStringLiteral("✕"));
  errorMessageButton_->setTitleColor(Qt::white);
  errorMessageButton_->setAccessibilityLabel(searchViewText("Close"));
  errorMessageContainer_->addSubview(errorMessageLabel_);
  errorMessageContainer_->addSubview(errorMessageButton_);
  backgroundPermissionView_->setBackgroundColor(QColor(0, 0, 0, 128));
  backgroundPermissionView_->setHidden(true);
  permissionView_->setHidden(true);
  permissionView_->setAlpha(0);
  permissionView_->setPermissionViewWithTitle(getHeaderString());
  permissionView_->setPermissionViewWithButtons(
      {QVariantMap{{QStringLiteral("buttonTitle"), searchViewText("Allow Music Access")},
                   {QStringLiteral("buttonImage"), QStringLiteral("SBMusicEmptyRecord")}}});
  searchContainerView_->addSubview(searchBar_);
  searchContainerView_->addSubview(segmentControlBar_);
  // Later views lie on top: the band above the content, the error strip above both, then the
  // dimmed background and the card. The casts give the list a single element type, without which
  // it could not be deduced.
  for (const auto& view :
       {containerView_, std::static_pointer_cast<View>(collectionView_),
        std::static_pointer_cast<View>(infoLoadingLabel_), std::static_pointer_cast<View>(infoLoadingActivityView_),
        searchContainerView_, errorMessageContainer_, backgroundPermissionView_,
        std::static_pointer_cast<View>(permissionView_)}) {
    addSubview(view);
  }
}

AttributedString SBSearchView::getHeaderString() {
  AttributedString header(searchViewText("Personalized Music"), boldSBFeedFontWithSize(16), Qt::white);
  // White on the red header: the dark grey of the other texts would not read there.
  header.append(QStringLiteral("\n") +
                    searchViewText("Grant access to your music library to watch videos performing your favorite songs"),
                mediumSBFeedFontWithSize(14), Qt::white);
  return header;
}

void SBSearchView::showFeaturedPostsCollectionView(bool show, std::function<void(bool)> completed) {
  if (show) collectionView_->setHidden(false);
  animate(
      fadeSeconds, [this, show] { collectionView_->setAlpha(show ? 1 : 0); },
      [this, show, completed = std::move(completed)](bool finished) {
        // Hidden only once faded out, and before the caller's callback runs, so the callback finds
        // the final state.
        if (!show) collectionView_->setHidden(true);
        if (completed) completed(finished);
      });
}

void SBSearchView::showFeaturedPostsCollectionView(const QString& message, bool spin) {
  // This overload leaves the collection view alone and shows a message. Dropping to zero first
  // makes a new message fade in from nothing, even over an older one.
  infoLoadingLabel_->setAlpha(0);
  infoLoadingLabel_->setText(message);
  animate(0.3, [this] { infoLoadingLabel_->setAlpha(1); });
  // Passing false does not stop a spinner already running; hideLoadingMessage() does.
  if (spin) infoLoadingActivityView_->startAnimating();
}

void SBSearchView::hideLoadingMessage() {
  infoLoadingLabel_->setAlpha(0);
  infoLoadingActivityView_->stopAnimating();
}

void SBSearchView::showAnalyzeMusicPermissionView(bool show, bool animated) {
  // The card's hidden flag is the state, so repeating a finished call neither restarts the
  // animation nor moves the screen reader again.
  if (show == !permissionView_->isHidden()) return;
  if (show) {
    backgroundPermissionView_->setHidden(false);
    permissionView_->setHidden(false);
    if (!animated) {
      backgroundPermissionView_->setAlpha(1);
      permissionView_->setAlpha(1);
      screenChanged(permissionView_.get());
      return;
    }
    // The start state is set outside the animation: transparent and scaled to 0.9, so a card 300
    // wide grows from 270.
    backgroundPermissionView_->setAlpha(0);
    permissionView_->setAlpha(0);
    permissionView_->setTransform(QTransform::fromScale(shrunkCard, shrunkCard));
    // The screen reader is sent to the card when the animation ends, not while the card is still
    // growing.
    animate(
        cardSeconds,
        [this] {
          backgroundPermissionView_->setAlpha(1);
          permissionView_->setAlpha(1);
          permissionView_->setTransform({});
        },
        [this](bool) { screenChanged(permissionView_.get()); });
    return;
  }
  // The end state of both the immediate and the animated hide. Resetting the transform matters to
  // the immediate show, which does not set it and would otherwise find the card at 0.9.
  const auto hidden = [this] {
    permissionView_->setHidden(true);
    permissionView_->setAlpha(0);
    permissionView_->setTransform({});
    backgroundPermissionView_->setHidden(true);
    screenChanged(nullptr);
  };
  if (!animated) return hidden();
  // The completion ignores its flag, so the end state does not depend on whether the animation ran
  // to its end.
  animate(
      cardSeconds,
      [this] {
        backgroundPermissionView_->setAlpha(0);
        permissionView_->setAlpha(0);
        permissionView_->setTransform(QTransform::fromScale(shrunkCard, shrunkCard));
      },
      [hidden](bool) { hidden(); });
}

void SBSearchView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  // The band holds the scope control only while it shows.
  const double band = segmentControlBar_->isHidden() ? searchBarBandHeight : searchBandHeight;
  searchContainerView_->setFrame({0, 0, area.width(), band});
  searchBar_->setFrame({0, 4, area.width(), SearchBar::defaultHeight});
  segmentControlBar_->setFrame({8, 54, area.width() - 16, 30});
  const QRectF content(0, band, area.width(), area.height() - band);
  // Both take the same area; the collection view was added later and lies over the container until
  // it is hidden.
  collectionView_->setFrame(content);
  containerView_->setFrame(content);
  // Centred 30 above the middle, the spinner, 37 high, ends 11.5 above it, clear of the label that
  // starts at the middle.
  infoLoadingActivityView_->setCenter(content.center() - QPointF(0, 30));
  infoLoadingLabel_->setFrame({20, content.center().y(), area.width() - 40, 60});
  errorMessageContainer_->setFrame({0, content.top(), area.width(), errorBoxHeight});
  // At width 320 the label spans 12 to 276 and the button 276 to 320.
  errorMessageLabel_->setFrame({12, 0, area.width() - 56, errorBoxHeight});
  errorMessageButton_->setFrame({area.width() - 44, 0, 44, errorBoxHeight});
  backgroundPermissionView_->setFrame(area);
  const QSizeF card = permissionView_->intrinsicContentSize();
  // Bounds and centre are set instead of the frame because an animation may have scaled the card,
  // and a frame would then describe the scaled size.
  permissionView_->setBounds({0, 0, card.width(), card.height()});
  permissionView_->setCenter(area.center());
}
