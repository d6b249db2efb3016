#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBUserEditProfileCatInfoOptionAccessibilityElement;
namespace platform::ui {
class CollectionView;
}

// The editors' instrument row: "What do you play?" over a sideways strip of
// instrument tiles. For a screen reader the row is one adjustable element that
// steps over the tiles. The editor is the strip's data source. Main thread.
class SBUserEditProfileCatInfoOptionCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfileCatInfoOptionCellID");
  explicit SBUserEditProfileCatInfoOptionCell(const QString& reuseIdentifier);
  ~SBUserEditProfileCatInfoOptionCell() override;

  platform::ui::Label& titleLabel() const { return *title_; }
  platform::ui::CollectionView& categoryCollectionView() const { return *strip_; }
  platform::ui::View& lineView() const { return *line_; }
  SBUserEditProfileCatInfoOptionAccessibilityElement& categoryInstrumentPicker() const { return *picker_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::CollectionView> strip_;
  std::shared_ptr<platform::ui::View> line_;
  std::shared_ptr<SBUserEditProfileCatInfoOptionAccessibilityElement> picker_;
};
