#include "SonbrixKit/feed/SBPeopleUITableViewCell.h"

#include "SonbrixKit/feed/SBPeopleRowViewModel.h"
#include "SonbrixKit/social/SBBaseViewModel.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFontExtensions.h"
#include "SonbrixKit/social/SBImageExtensions.h"
#include "SonbrixKit/social/SBModelSchedulers.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"

#include <QPainterPath>

namespace {
constexpr QRectF pictureFrame{15, 13, 32, 32};
constexpr double nameLeft = 59;

std::shared_ptr<platform::ui::ShapeLayer> circleMask() {
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  mask->setBounds({0, 0, 32, 32});
  mask->setPosition({16, 16});
  QPainterPath oval;
  oval.addEllipse(QRectF(1, 1, 30, 30));
  mask->setPath(oval);
  mask->setFillColor(Qt::black);
  mask->setStrokeColor(Qt::black);
  return mask;
}
}  // namespace

SBPeopleUITableViewCell::SBPeopleUITableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), pictureLoading_(imageView()) {
  usernameLabel().setFont(mediumSBFeedFontWithSize(14));
  usernameLabel().setTextColor(sbFeedDarkTextColor());
  profileImageView().setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  profileImageView().layer().setMask(circleMask());
  profileImageView().layer().setMasksToBounds(true);
}

void SBPeopleUITableViewCell::setViewModel(const QVariant& viewModel) {
  viewModel_ = viewModel;
  bindings_.clear();
  const auto* row = dynamic_cast<SBPeopleRowViewModel*>(viewModel.value<std::shared_ptr<SBBaseViewModel>>().get());
  if (!row) return;
  const auto main = SBModelSchedulers::main();
  bindings_.emplace_back(row->usernameSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& name) { usernameLabel().setText(name.toString()); }));
  bindings_.emplace_back(row->profileImageUrlSignal().deliverOn(main).subscribeNext([this](const QVariant& url) {
    const auto picture = sb_PNGImageNamed(QStringLiteral("FeedProfile"));
    // A user without a picture shows the stand-in picture rather than nothing.
    if (url.toUrl().isEmpty()) {
      pictureLoading_.loadImageAtURL({});
      profileImageView().setImage(picture.bitmap());
      return;
    }
    pictureLoading_.loadImageAtURL(url.toUrl(), {picture, picture, nullptr, {}});
  }));
}

std::shared_ptr<platform::ui::ViewController> SBPeopleUITableViewCell::previewInLocation(const QPointF&) {
  const auto row = viewModel_.value<std::shared_ptr<SBBaseViewModel>>();
  return row ? row->preview() : nullptr;
}

void SBPeopleUITableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  profileImageView().setFrame(pictureFrame);
  usernameLabel().setFrame({nameLeft, 0, bounds().width() - nameLeft - 15, bounds().height()});
}
