/*
 * Mirrors a search in a table row: setViewModel() binds the search text to the label and the
 * searching flag to the spinner, and layoutSubviews() places the spinner left of the label.
 */
#include "SonbrixKit/discover/SBSearchLoadingCell.h"

#include "SonbrixKit/discover/SBSearchViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double spinnerSide = 20;
constexpr double loadingMargin = 15;
}  // namespace

SBSearchLoadingCell::SBSearchLoadingCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      activityIndicator_(std::make_shared<platform::ui::ActivityIndicatorView>()) {
  setSelectionStyle(SelectionStyle::None);
  searchLabel().setFont(mediumSBFeedFontWithSize(14));
  searchLabel().setTextColor(sbFeedDarkTextColor());
  activityIndicator_->setColor(sbFeedDarkTextColor());
  contentView().addSubview(activityIndicator_);
}

void SBSearchLoadingCell::setViewModel(std::shared_ptr<SBSearchViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // A reused cell must drop the previous view model's bindings first, or two searches would write
  // to the same label. With a null view model nothing more happens.
  bindings_.clear();
  if (!viewModel_) return;
  const auto main = SBModelSchedulers::main();
  // The callbacks hold the bare cell pointer and rely on bindings_ ending with the cell.
  bindings_.emplace_back(viewModel_->searchLabel().signal().deliverOn(main).subscribeNext(
      [this](const QVariant& text) { searchLabel().setText(text.toString()); }));
  bindings_.emplace_back(
      viewModel_->searching().signal().deliverOn(main).subscribeNext([this](const QVariant& searching) {
        if (searching.toBool()) {
          activityIndicator_->startAnimating();
        } else {
          activityIndicator_->stopAnimating();
        }
      }));
}

void SBSearchLoadingCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // The label starts after margin, spinner and a gap: 15 + 20 + 10 = 45. In a cell 320 wide it
  // gets 320 - 45 - 15 = 260, and at height 50 the spinner's top is (50 - 20) / 2 = 15.
  const double left = loadingMargin + spinnerSide + 10;
  activityIndicator_->setFrame({loadingMargin, (bounds().height() - spinnerSide) / 2, spinnerSide, spinnerSide});
  searchLabel().setFrame({left, 0, bounds().width() - left - loadingMargin, bounds().height()});
}
