#include "platform/photos/MediaPickerController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"

using namespace platform::ui;

namespace platform::photos {

namespace {
constexpr double mediaPickerBarHeight = 48;
}  // namespace

MediaPickerController::MediaPickerController() = default;

MediaPickerController::~MediaPickerController() = default;

void MediaPickerController::pickItems(const std::vector<MusicItem>& items) {
  if (delegate_) delegate_->mediaPickerDidPickMediaItems(*this, items);
}

void MediaPickerController::cancel() {
  if (delegate_) delegate_->mediaPickerDidCancel(*this);
}

void MediaPickerController::loadView() {
  auto root = std::make_shared<View>(QRectF(0, 0, 375, 667));
  root->setBackgroundColor(Qt::black);
  auto cancelButton = std::make_shared<Button>(Button::Type::System, QRectF(8, 8, 96, 32));
  cancelButton->setTitle(foundation::Localization::localizedString(QStringLiteral("Cancel")));
  cancelButton->setTitleColor(Qt::white);
  cancelButton->addAction(TouchUpInside, [this](Control&) { cancel(); });
  root->addSubview(cancelButton);

  items_ = photos::MusicLibrary::items({});
  std::vector<PickerListSource::Row> rows;
  for (const photos::MusicItem& item : items_) {
    const QString detail =
        item.albumTitle.isEmpty() ? item.artist : item.artist + QStringLiteral(" — ") + item.albumTitle;
    rows.push_back({item.title, detail});
  }
  rows_.setRows(std::move(rows));
  rows_.setOnSelect([this](int row) { pickItems({items_.at(size_t(row))}); });
  root->addSubview(rows_.makeTable(root->bounds(), mediaPickerBarHeight));
  setView(std::move(root));
}

}  // namespace platform::photos
