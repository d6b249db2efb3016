#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Label;
class SearchBar;
class TableView;
}  // namespace platform::ui

// The popular-songs screen's root view: a search bar on top, the popular list below
// it with the search results laid over it (faded out at first), and the empty-state
// and offline notice over both.
class SBMusicTopSongView : public platform::ui::View {
 public:
  explicit SBMusicTopSongView(const QRectF& frame = {});

  const std::shared_ptr<platform::ui::SearchBar>& searchMusicBar() const { return searchMusicBar_; }
  const std::shared_ptr<platform::ui::TableView>& topSongMusicTableView() const { return topSongMusicTableView_; }
  const std::shared_ptr<platform::ui::TableView>& searchMusicTableView() const { return searchMusicTableView_; }
  const std::shared_ptr<platform::ui::Label>& emptySongLabel() const { return emptySongLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::SearchBar> searchMusicBar_;
  std::shared_ptr<platform::ui::TableView> topSongMusicTableView_;
  std::shared_ptr<platform::ui::TableView> searchMusicTableView_;
  std::shared_ptr<platform::ui::Label> emptySongLabel_;
};
