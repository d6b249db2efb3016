/*
 * Shows a hashtag result or a plain notice in the same kind of row. setViewModel() and
 * showNotice() both set the view model, the selection style and the text, so a reused cell keeps
 * nothing of its former role. A preview is offered only while a view model is held.
 */
#include "SonbrixKit/discover/SBSearchTagCell.h"

#include "SonbrixKit/discover/SBTagSearchResultViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double tagRowMargin = 15;
}  // namespace

SBSearchTagCell::SBSearchTagCell(const QString& reuseIdentifier) : TableViewCell(Style::Default, reuseIdentifier) {
  textLabel().setFont(mediumSBFeedFontWithSize(14));
  textLabel().setTextColor(sbFeedDarkTextColor());
  textLabel().setBackgroundColor(Qt::transparent);
}

QVariant SBSearchTagCell::viewModel() const {
  // Wrapped as the base type, which is what setViewModel() unpacks.
  return QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel_));
}

void SBSearchTagCell::setViewModel(const QVariant& viewModel) {
  // Another kind of view model casts to null and gives an empty row.
  viewModel_ =
      std::dynamic_pointer_cast<SBTagSearchResultViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  setSelectionStyle(SelectionStyle::Default);
  textLabel().setAttributedText(viewModel_ ? viewModel_->resultString() : platform::ui::AttributedString());
}

std::shared_ptr<platform::ui::ViewController> SBSearchTagCell::previewInLocation(const QPointF&) {
  return viewModel_ ? viewModel_->preview() : nullptr;
}

void SBSearchTagCell::showNotice(const QString& text) {
  viewModel_.reset();
  setSelectionStyle(SelectionStyle::None);
  textLabel().setAttributedText(
      platform::ui::AttributedString(text, mediumSBFeedFontWithSize(14), sbFeedVeryDarkTextColor()));
}

void SBSearchTagCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A row 320 wide gives a label of 320 - 2 * 15 = 290.
  textLabel().setFrame({tagRowMargin, 0, bounds().width() - 2 * tagRowMargin, bounds().height()});
}
