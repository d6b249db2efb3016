/*
 * Shows one user in a list row by subscribing to the name and picture signals of its view model.
 * setViewModel() drops the subscriptions of the user shown before and then binds the new one, with
 * values delivered on the main scheduler before they reach the views.
 */
#include "SonbrixKit/feed/SBPeopleUITableViewCell.h"

#include "SonbrixKit/feed/SBPeopleRowViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "SonbrixKit/social/widgets/SBUserRowLook.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
// With 13 above and 32 of picture, 13 remain below in the 58 high row, which centres it. The name
// starts at 59, 12 after the picture's right edge at 47.
constexpr QRectF pictureFrame{15, 13, 32, 32};
constexpr double userNameLeft = 59;
}  // namespace

SBPeopleUITableViewCell::SBPeopleUITableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), pictureLoading_(imageView()) {
  SBUserRowLook::style(usernameLabel(), profileImageView());
}

void SBPeopleUITableViewCell::setViewModel(const QVariant& viewModel) {
  viewModel_ = viewModel;
  // Without this a reused cell would go on showing changes of its previous user. It comes before
  // the type check, so a view model of another kind also ends the old subscriptions.
  bindings_.clear();
  const auto* row = dynamic_cast<SBPeopleRowViewModel*>(viewModel.value<std::shared_ptr<SBBaseViewModel>>().get());
  if (!row) return;
  const auto main = SBModelSchedulers::main();
  bindings_.emplace_back(row->usernameSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& name) { usernameLabel().setText(name.toString()); }));
  bindings_.emplace_back(row->profileImageUrlSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& url) { SBUserRowLook::showPicture(pictureLoading_, profileImageView(), url.toUrl()); }));
}

std::shared_ptr<platform::ui::ViewController> SBPeopleUITableViewCell::previewInLocation(const QPointF&) {
  const auto row = viewModel_.value<std::shared_ptr<SBBaseViewModel>>();
  return row ? row->preview() : nullptr;
}

void SBPeopleUITableViewCell::layoutSubviews() {
  // The base lays out first, so that the frames set below are the ones that stay.
  TableViewCell::layoutSubviews();
  profileImageView().setFrame(pictureFrame);
  usernameLabel().setFrame({userNameLeft, 0, bounds().width() - userNameLeft - 15, bounds().height()});
}
