/*
 * Stacks the parts of the collaboration screen and animates its settings panel. Layout gives the
 * search container and the list the same area below the search bar and sizes the panel from its
 * own content. Opening and closing the panel change its alpha, centre and transform together, and
 * layout reads that transform to tell whether the panel is at rest. The list takes no touches from
 * the moment the panel opens until it starts to close.
 */
#include "SonbrixKit/activity/SBCollabItemsView.h"

#include "SonbrixKit/activity/SBCollabOptionsSettingsView.h"
#include "SonbrixKit/activity/SBCollabText.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double listBottomInset = 150;
constexpr double dimmedListAlpha = 0.5;
constexpr double shrunkScale = 0.1;
constexpr double infoLabelHeight = 40;

void postScreenChanged(const View* element) {
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, element);
}
}  // namespace

SBCollabItemsView::SBCollabItemsView()
    : searchBar_(std::make_shared<SearchBar>()),
      searchContainerView_(std::make_shared<View>()),
      collabCollectionView_(std::make_shared<CollectionView>()),
      activityIndicatorView_(std::make_shared<ActivityIndicatorView>()),
      activityInfoLabel_(std::make_shared<Label>()),
      collabSettingsView_(std::make_shared<SBCollabOptionsSettingsView>()) {
  setBackgroundColor(Qt::black);
  // The song search over the pager: without its words the field reads as an empty white bar.
  searchBar_->setPlaceholder(sbCollabText("Search Song"));
  searchBar_->searchField().setAccessibilityLabel(sbCollabText("Search Song"));
  searchContainerView_->setBackgroundColor(Qt::white);
  collabCollectionView_->setShowsVerticalScrollIndicator(false);
  collabCollectionView_->setContentInset({0, 0, 0, listBottomInset});
  collabCollectionView_->setBackgroundColor(Qt::white);
  activityIndicatorView_->setHidesWhenStopped(true);
  activityIndicatorView_->setColor(sbFeedDarkTextColor());
  activityInfoLabel_->setFont(mediumSBFeedFontWithSize(14));
  activityInfoLabel_->setTextColor(sbFeedDarkTextColor());
  activityInfoLabel_->setTextAlignment(TextAlignment::Center);
  activityInfoLabel_->setHidden(true);
  collabSettingsView_->setHidden(true);
  // The order is the stacking order, from back to front. The list covers the search container,
  // which has the same frame, the indicator and label lie over the list, and the panel comes last
  // to be above everything else.
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{searchBar_, searchContainerView_, collabCollectionView_,
                                                    activityIndicatorView_, activityInfoLabel_, collabSettingsView_}) {
    addSubview(view);
  }
}

void SBCollabItemsView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF bounds = this->bounds();
  const double barHeight = SearchBar::defaultHeight;
  searchBar_->setFrame({0, 0, bounds.width(), barHeight});
  const QRectF list(0, barHeight, bounds.width(), bounds.height() - barHeight);
  searchContainerView_->setFrame(list);
  collabCollectionView_->setFrame(list);
  activityIndicatorView_->setCenter(list.center());
  activityInfoLabel_->setFrame({0, list.center().y() - infoLabelHeight / 2, bounds.width(), infoLabelHeight});
  // The panel keeps its size; while it is shrunk into the corner its transform says so.
  const QSizeF panel = collabSettingsView_->intrinsicContentSize();
  // Sets the bounds rather than the frame, since the frame of a scaled view depends on its
  // transform. The size therefore stays right even while the panel is shrunk.
  collabSettingsView_->setBounds({0, 0, panel.width(), panel.height()});
  if (collabSettingsView_->transform().isIdentity()) collabSettingsView_->setCenter(panelCentre());
}

// The corner follows the width: a view 375 wide gives the point (350, 20).
QPointF SBCollabItemsView::settingsCorner() const { return {bounds().width() - 25, 20}; }

QPointF SBCollabItemsView::panelCentre() const { return bounds().center(); }

// To show the panel, its starting state is set without animation, transparent and at a tenth of
// its size in the corner, and then animated to full size in the centre. Hiding runs the same way
// back. The weak pointer lets the view go while an animation is still pending.
void SBCollabItemsView::showCollabSettingsView(bool show) {
  const std::weak_ptr<View> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBCollabItemsView>(weak.lock()); };
  const QTransform shrunk = QTransform::fromScale(shrunkScale, shrunkScale);
  SBCollabOptionsSettingsView& panel = *collabSettingsView_;
  if (show) {
    panel.setAlpha(0);
    // The panel is unhidden after its alpha is 0, so it doesn't flash up before the animation.
    panel.setHidden(false);
    panel.setCenter(settingsCorner());
    panel.setTransform(shrunk);
    collabCollectionView_->setUserInteractionEnabled(false);
    View::animate(
        settingsAnimationSeconds,
        [self] {
          if (const auto view = self()) {
            view->searchContainerView_->setAlpha(0);
            view->collabCollectionView_->setAlpha(dimmedListAlpha);
            view->collabSettingsView_->setAlpha(1);
            view->collabSettingsView_->setCenter(view->panelCentre());
            view->collabSettingsView_->setTransform({});
          }
        },
        [self](bool) {
          if (const auto view = self()) postScreenChanged(view->collabSettingsView_.get());
        });
    return;
  }
  // The list takes touches again as soon as closing begins, without waiting for the animation to
  // end.
  collabCollectionView_->setUserInteractionEnabled(true);
  View::animate(
      settingsAnimationSeconds,
      [self, shrunk] {
        if (const auto view = self()) {
          view->searchContainerView_->setAlpha(1);
          view->collabCollectionView_->setAlpha(1);
          view->collabSettingsView_->setAlpha(0);
          view->collabSettingsView_->setCenter(view->settingsCorner());
          view->collabSettingsView_->setTransform(shrunk);
        }
      },
      [self](bool) {
        const auto view = self();
        if (!view) return;
        // Back to the identity transform once the panel has faded out; otherwise layoutSubviews()
        // would take it for shrunk and stop centring it when the bounds change.
        view->collabSettingsView_->setTransform({});
        view->collabSettingsView_->setCenter(view->panelCentre());
        // Hidden at the end rather than at the start, as a hidden panel couldn't be seen
        // shrinking.
        view->collabSettingsView_->setHidden(true);
        postScreenChanged(nullptr);
      });
}
