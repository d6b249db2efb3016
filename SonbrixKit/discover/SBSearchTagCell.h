#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBTagSearchResultViewModel;

// A hashtag row of the hashtag search: "#" and the tag. The result lists also show
// their "No items available" notice in it, without a view model.
class SBSearchTagCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("searchHashtagCell");
  static QString reuseIdentifier() { return cellReuseIdentifier; }
  static double heightInFrame(const QRectF&, const QVariant&) { return 50; }

  explicit SBSearchTagCell(const QString& reuseIdentifier = cellReuseIdentifier);

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  // The notice row: `text` in the very dark colour, medium 14, on a clear background.
  void showNotice(const QString& text);

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBTagSearchResultViewModel> viewModel_;
};
