/*
 * Shows the music library as a list and passes taps on to the delegate, if one is set. Loading the
 * view reads the songs, turns them into text rows and installs the callbacks.
 */
#include "platform/photos/MediaPickerController.h"

using namespace platform::ui;

namespace platform::photos {

MediaPickerController::MediaPickerController() = default;

MediaPickerController::~MediaPickerController() = default;

void MediaPickerController::pickItems(const std::vector<MusicItem>& items) {
  if (delegate_) delegate_->mediaPickerDidPickMediaItems(*this, items);
}

void MediaPickerController::cancel() {
  if (delegate_) delegate_->mediaPickerDidCancel(*this);
}

void MediaPickerController::loadView() {
  // An empty query matches every song. Rows are added in the order of items_, so the row number of
  // a tap is also the song's index.
  items_ = photos::MusicLibrary::items({});
  std::vector<PickerListSource::Row> rows;
  for (const photos::MusicItem& item : items_) {
    const QString detail =
        item.albumTitle.isEmpty() ? item.artist : item.artist + QStringLiteral(" — ") + item.albumTitle;
    rows.push_back({item.title, detail});
  }
  rows_.setRows(std::move(rows));
  rows_.setOnSelect([this](int row) { pickItems({items_.at(size_t(row))}); });
  setView(rows_.makePickerView([this] { cancel(); }));
}

}  // namespace platform::photos
