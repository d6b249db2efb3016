#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// One item of a profile header's linked-services row: the network's picture and its
// name on light grey, spoken as the name. Main thread.
class SBProfileInforHeaderListenCell : public platform::ui::CollectionViewCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBProfileInforHeaderListenCellID"); }
  static constexpr double height = 42;

  explicit SBProfileInforHeaderListenCell(const QString& identifier = reuseIdentifier());

  // `centred`: the picture keeps its own size (the prompts' plus mark) rather than
  // fitting its box.
  void show(const QString& title, const QString& picture, bool centred);
  platform::ui::ImageView& optionImageView() const { return *optionImageView_; }
  platform::ui::Label& optionLabel() const { return *optionLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> optionImageView_;
  std::shared_ptr<platform::ui::Label> optionLabel_;
};
