#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/views/ImageView.h"

#include <memory>

// One layout thumbnail of the layout picker; the picker's own accessibility element
// speaks for the collection, so neither the cell nor its image is an element.
class SBVocalyneImageCollectionCell : public platform::ui::CollectionViewCell {
 public:
  explicit SBVocalyneImageCollectionCell(const QString& reuseIdentifier);

  platform::ui::ImageView& imageDisplayView() const { return *imageDisplayView_; }
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> imageDisplayView_;
};
