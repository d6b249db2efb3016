#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class CollectionView;
}

class SBVocalyneVideoFiltersAccessibilityElement;

// The filter strip of the editor's Filters mode: one cell per video filter, in a row
// (a column on a phone in landscape). The editor is its data source and delegate.
// A screen reader reads it as one adjustable element. Main thread.
class SBVocalyneVideoFiltersView : public platform::ui::View {
 public:
  static constexpr double stripHeight = 96;

  SBVocalyneVideoFiltersView();
  ~SBVocalyneVideoFiltersView() override;

  platform::ui::CollectionView& filterCollectionView() const { return *filterCollectionView_; }
  SBVocalyneVideoFiltersAccessibilityElement& filterAccessibilityElement() const {
    return *filterAccessibilityElement_;
  }
  // Scrolls across on a regular height, down on a compact one (a phone in landscape).
  void updateFilterScroll();

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> filterCollectionView_;
  std::shared_ptr<SBVocalyneVideoFiltersAccessibilityElement> filterAccessibilityElement_;
};
