/*
 * Shows a settings row in the stock subtitle layout and keeps its checkmark in step with the row's
 * selected state. Binding copies the texts and image once, while the checkmark follows a
 * subscription for as long as the cell shows that row.
 */
#include "SonbrixKit/account/SBUserSettingsTableViewCell.h"

#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

SBUserSettingsTableViewCell::SBUserSettingsTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier) {
  textLabel().setFont(mediumSonbrixShareFontWithSize(14));
  textLabel().setTextColor(sbFeedDarkTextColor());
  detailTextLabel().setFont(regularSonbrixShareFontWithSize(11));
  detailTextLabel().setTextColor(sbProfileTextColor());
}

void SBUserSettingsTableViewCell::setViewModel(std::shared_ptr<SBUserSettingsItemViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  textLabel().setText(viewModel_ ? viewModel_->title() : QString());
  detailTextLabel().setText(viewModel_ ? viewModel_->subTitle() : QString());
  // Sets an empty image when the row has none, so a reused cell does not keep the picture of the
  // row before.
  imageView().setImage(viewModel_ && !viewModel_->image().isEmpty() ? sb_ImageNamed(viewModel_->image()).uprightBitmap()
                                                                    : QImage());
  // Ends the former row's subscription before the null check, so a cell bound to nothing no longer
  // reacts to it.
  selection_ = {};
  if (!viewModel_) return;
  selection_ = viewModel_->selected().signal().subscribeNext([this](const QVariant& selected) {
    // A null value says nothing about the state, so the accessory stays as it is.
    if (selected.isNull()) return;
    if (!selected.toBool()) {
      setAccessoryView(nullptr);
      return;
    }
    auto check = std::make_shared<Label>(QRectF(0, 0, 20, 20));
    check->setText(QStringLiteral("✓"));
    check->setTextColor(sbFeedRedColor());
    check->setFont(boldSBFeedFontWithSize(16));
    // Gives the tick a spoken name in place of the bare symbol.
    check->setAccessibilityLabel(QStringLiteral("Selected"));
    setAccessoryView(std::move(check));
  });
}
