#pragma once

#include "platform/ui/views/View.h"

class SBCollabOptionsSettingsView;

namespace platform::ui {
class ActivityIndicatorView;
class CollectionView;
class Label;
class SearchBar;
}  // namespace platform::ui

// The collaboration screen's root view: the song search bar on top, the search
// results' container under the main list (hiding the list uncovers it), the busy
// indicator and information label over the list, and the settings panel, which grows
// out of the settings button's corner and shrinks back into it. Main thread only.
class SBCollabItemsView : public platform::ui::View {
 public:
  static constexpr double settingsAnimationSeconds = 0.42;

  SBCollabItemsView();

  platform::ui::SearchBar& searchBar() const { return *searchBar_; }
  platform::ui::View& searchContainerView() const { return *searchContainerView_; }
  platform::ui::CollectionView& collabCollectionView() const { return *collabCollectionView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  platform::ui::Label& activityInfoLabel() const { return *activityInfoLabel_; }
  SBCollabOptionsSettingsView& collabSettingsView() const { return *collabSettingsView_; }

  // Shows or hides the settings panel, animated, dimming the list behind it.
  void showCollabSettingsView(bool show);
  void layoutSubviews() override;

 private:
  // Where the panel grows from: the corner under the settings button.
  QPointF settingsCorner() const;
  QPointF panelCentre() const;

  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::View> searchContainerView_;
  std::shared_ptr<platform::ui::CollectionView> collabCollectionView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<platform::ui::Label> activityInfoLabel_;
  std::shared_ptr<SBCollabOptionsSettingsView> collabSettingsView_;
};
