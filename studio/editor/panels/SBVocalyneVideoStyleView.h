#pragma once

#include "platform/ui/views/View.h"

#include <QColor>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::ui {
class CollectionView;
}

class SBVocalyneVideoStyleAccessibilityElement;
class SBVocalyneVideoStyleTabAccessibilityElement;

// The style picker of the editor's Style mode: a row of tabs (the colours, then
// seven pattern packs) over a row of the selected tab's options. The editor is the
// data source and delegate of both rows and keeps the shown tab in the option row's
// tag. The view owns the table of choices and two adjustable accessibility elements,
// one per row. Main thread.
class SBVocalyneVideoStyleView : public platform::ui::View {
 public:
  // The choices: tab 0 the background colours (the last one, transparent, stands for
  // the colour picker), tabs 1 to 7 twenty pattern names each.
  struct StyleOptions {
    QList<QColor> colours;
    std::vector<QStringList> patternSets;

    int tabCount() const { return 1 + int(patternSets.size()); }
    // The number of options of `tab`; 0 outside the tabs.
    int optionCount(int tab) const;
    bool operator==(const StyleOptions&) const = default;
  };
  static constexpr double tabRowHeight = 52;
  static constexpr double optionRowHeight = 84;

  static StyleOptions getStyleArrayOptions();

  SBVocalyneVideoStyleView();
  ~SBVocalyneVideoStyleView() override;

  platform::ui::CollectionView& styleTabCollectionView() const { return *styleTabCollectionView_; }
  platform::ui::CollectionView& styleOptionsCollectionView() const { return *styleOptionsCollectionView_; }
  SBVocalyneVideoStyleTabAccessibilityElement& styleTabAccessibilityElement() const {
    return *styleTabAccessibilityElement_;
  }
  SBVocalyneVideoStyleAccessibilityElement& styleAccessibilityElement() const { return *styleAccessibilityElement_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> styleTabCollectionView_;
  std::shared_ptr<platform::ui::CollectionView> styleOptionsCollectionView_;
  std::shared_ptr<SBVocalyneVideoStyleTabAccessibilityElement> styleTabAccessibilityElement_;
  std::shared_ptr<SBVocalyneVideoStyleAccessibilityElement> styleAccessibilityElement_;
};
