#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// One sound page tab of the sound panel: a picture over a title, a divider on its
// right and a red bar that marks the selected tab. Selected, it shows the bar, the
// picture's highlighted image, the title's highlighted colour and a dark
// background. The tab is one accessibility element; the panel gives its label.
// Main thread only.
class SBVocalyneVolumeMenuModeCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneVolumeMenuModeCellID");

  explicit SBVocalyneVolumeMenuModeCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::ImageView& menuImageView() const { return *menuImageView_; }
  platform::ui::Label& menuLabel() const { return *menuLabel_; }
  platform::ui::View& rightDivider() const { return *rightDivider_; }
  platform::ui::View& selectedView() const { return *selectedView_; }

  void setSelected(bool selected) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> menuImageView_;
  std::shared_ptr<platform::ui::Label> menuLabel_;
  std::shared_ptr<platform::ui::View> rightDivider_;
  std::shared_ptr<platform::ui::View> selectedView_;
};
