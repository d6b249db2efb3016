#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
}  // namespace platform::ui

// The "Load more comments" row above a post's comments: blue text, white with a
// running spinner while a page loads, a line along its bottom. Main thread.
class SBCommentLoadMoreTableViewCell : public platform::ui::TableViewCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBCommentLoadMoreTableViewCellID"); }
  static constexpr double rowHeight = 40;

  explicit SBCommentLoadMoreTableViewCell(
      const QString& reuseIdentifier = SBCommentLoadMoreTableViewCell::reuseIdentifier());

  platform::ui::Label& loadLabel() const { return *loadLabel_; }
  void setLoading(bool loading);
  bool isLoading() const;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> loadLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<platform::ui::View> line_;
};
