#pragma once

#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class CollectionView;
class Label;
class SearchBar;
class SegmentedControl;
}  // namespace platform::ui
class SBAnaylzeMusicOptionView;

// The Discover screen's view: the search band (field and hidden scope control) over
// the discover collection, the place of the embedded search under it, a loading
// message, an error box, and the music-library card over a dimmed background. It
// only shows and hides; the screen decides when. Main thread.
class SBSearchView : public platform::ui::View {
 public:
  static constexpr double searchBandHeight = 94;
  static constexpr double searchBarBandHeight = 52;
  static constexpr double fadeSeconds = 0.32;
  static constexpr double cardSeconds = 0.2;

  explicit SBSearchView(const QRectF& frame = {});

  // Fades the collection in or out (hiding it at the end); `completed` runs after.
  void showFeaturedPostsCollectionView(bool show, std::function<void(bool)> completed = {});
  // Fades in `message`, with the spinner turning when `spin`.
  void showFeaturedPostsCollectionView(const QString& message, bool spin);
  void hideLoadingMessage();
  // Shows or hides the music-library card over its dimmed background; asking for
  // what already shows does nothing.
  void showAnalyzeMusicPermissionView(bool show, bool animated);
  // "Personalized Music" in bold over the explanation.
  static platform::ui::AttributedString getHeaderString();

  platform::ui::View& searchContainerView() const { return *searchContainerView_; }
  platform::ui::SearchBar& searchBar() const { return *searchBar_; }
  const std::shared_ptr<platform::ui::SearchBar>& searchBarPointer() const { return searchBar_; }
  platform::ui::SegmentedControl& segmentControlBar() const { return *segmentControlBar_; }
  platform::ui::View& containerView() const { return *containerView_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  platform::ui::Label& infoLoadingLabel() const { return *infoLoadingLabel_; }
  platform::ui::ActivityIndicatorView& infoLoadingActivityView() const { return *infoLoadingActivityView_; }
  platform::ui::View& backgroundPermissionView() const { return *backgroundPermissionView_; }
  SBAnaylzeMusicOptionView& permissionView() const { return *permissionView_; }
  platform::ui::View& errorMessageContainer() const { return *errorMessageContainer_; }
  platform::ui::Label& errorMessageLabel() const { return *errorMessageLabel_; }
  platform::ui::Button& errorMessageButton() const { return *errorMessageButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> searchContainerView_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SegmentedControl> segmentControlBar_;
  std::shared_ptr<platform::ui::View> containerView_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<platform::ui::Label> infoLoadingLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> infoLoadingActivityView_;
  std::shared_ptr<platform::ui::View> errorMessageContainer_;
  std::shared_ptr<platform::ui::Label> errorMessageLabel_;
  std::shared_ptr<platform::ui::Button> errorMessageButton_;
  std::shared_ptr<platform::ui::View> backgroundPermissionView_;
  std::shared_ptr<SBAnaylzeMusicOptionView> permissionView_;
};
