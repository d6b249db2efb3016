/*
 * Shows one choice row and keeps it in step with its view model. `setViewModel` ends the old
 * subscriptions, sets the local picture and the selection style directly, and then follows the
 * checked state, the texts and the picture's URL on the main scheduler. A tap is only passed on to
 * the view model; the checkmark changes when the checked signal says so.
 */
#include "SonbrixKit/social/lists/SBBasePostTableViewCell.h"

#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBPostCellViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double checkmarkSide = 24;

std::shared_ptr<platform::ui::View> filled(const QColor& colour) {
  auto view = std::make_shared<platform::ui::View>();
  view->setBackgroundColor(colour);
  return view;
}
}  // namespace

// The picture loader is tied to the cell's own image view, which it can take here because the base
// class is constructed first.
SBBasePostTableViewCell::SBBasePostTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier), imageLoading_(imageView()) {
  setBackgroundColor(Qt::white);
  setBackgroundView(filled(Qt::white));
  // The highlighted text colours below are white to stay readable on this red.
  setSelectedBackgroundView(filled(sonbrixShareRedColor()));
  textLabel().setFont(mediumSonbrixShareFontWithSize(14));
  textLabel().setTextColor(sonbrixShareGrayTextColor());
  textLabel().setHighlightedTextColor(Qt::white);
  detailTextLabel().setFont(regularSonbrixShareFontWithSize(10));
  detailTextLabel().setTextColor(Qt::lightGray);
  detailTextLabel().setHighlightedTextColor(Qt::white);
}

void SBBasePostTableViewCell::setViewModel(std::shared_ptr<SBPostCellViewModel> viewModel) {
  // Must come first: a reused cell would otherwise still get its former row's updates. The
  // handlers also read `viewModel_` without a null check, so none may be active when it becomes
  // null.
  bindings_.clear();
  viewModel_ = std::move(viewModel);
  // A null view model only detaches the row; its last texts and picture stay until the next one is
  // set.
  if (!viewModel_) return;
  // The empty picture clears what the cell showed for its former row.
  imageView().setImage(viewModel_->imagePNG.isEmpty()
                           ? QImage()
                           : sbImageNamed(viewModel_->imagePNG, QStringLiteral("png")).uprightBitmap());
  setSelectionStyle(viewModel_->canBeSelected ? SelectionStyle::Default : SelectionStyle::None);
  const auto main = SBModelSchedulers::main();
  // The cell holds these bindings, so they end before it does.
  bindings_.emplace_back(viewModel_->checkedSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& on) { showChecked(on.toBool()); }));
  bindings_.emplace_back(viewModel_->titleSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& title) { textLabel().setText(title.toString()); }));
  bindings_.emplace_back(viewModel_->detailTextSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& text) { detailTextLabel().setText(text.toString()); }));
  bindings_.emplace_back(viewModel_->imageURLSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& url) { showImageURL(url.toUrl()); }));
}

void SBBasePostTableViewCell::showChecked(bool checked) {
  // A row that cannot be chosen never shows a checkmark.
  if (!checked || !viewModel_->canBeSelected) {
    setAccessoryView(nullptr);
    return;
  }
  // The accessory view is itself the checked state, so a repeated "checked" keeps the present mark
  // instead of building another.
  if (isCheckmarkShown()) return;
  auto mark = std::make_shared<platform::ui::Label>(QRectF(0, 0, checkmarkSide, checkmarkSide));
  mark->setText(QStringLiteral("\u2713"));
  mark->setFont(boldSonbrixShareFontWithSize(18));
  mark->setTextColor(sonbrixShareRedColor());
  setAccessoryView(mark);
}

void SBBasePostTableViewCell::showImageURL(const QUrl& url) {
  // Both pictures go to the same image view, so a row with a local picture ignores its URL;
  // loading it would replace the picture that `setViewModel` set.
  if (!viewModel_->imagePNG.isEmpty()) return;
  SBImageViewLoading::Options options;
  if (!viewModel_->placeholderPNG.isEmpty()) {
    options.placeholder = sbImageNamed(viewModel_->placeholderPNG, QStringLiteral("png"));
  }
  imageLoading_.loadImageAtURL(url, options);
}

void SBBasePostTableViewCell::wasSelected() {
  if (viewModel_) viewModel_->select();
}
