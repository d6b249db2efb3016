#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/ui/lists/CollectionViewCell.h"

// A grid cell (or header) named `Name`, `Height` points high, that only holds the view
// model it is given.
template <const char* Name, int Height = 0>
class HoldingGridCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QString::fromLatin1(Name);
  static QString reuseIdentifier() { return className; }
  static double heightInFrame(const QRectF&, const QVariant&) { return Height; }
  explicit HoldingGridCell(const QString& identifier) : CollectionViewCell(identifier) {}
  QVariant viewModel() const override { return viewModel_; }
  void setViewModel(const QVariant& viewModel) override { viewModel_ = viewModel; }

 private:
  QVariant viewModel_;
};
