/*
 * Lays out a message above a grid of post thumbnails and computes the row's height before a cell
 * exists. The static height functions and the instance layout share the same helpers, perLine,
 * messageBlock and gridHeight, so a change to one side must keep the other in step. Binding a row
 * rebuilds the thumbnails, and layoutSubviews then places them by index.
 */
#include "SonbrixKit/activity/SBActivityUserPostsCell.h"

#include "SonbrixKit/activity/SBActivityUserPostsViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"

#include <QtMath>

#include <algorithm>

namespace {
// The picture and the gaps around the message.
constexpr double besidePostsMessage = 92;
constexpr double item = 44;
// One grid step: the 44-point item plus the 4-point gap.
constexpr double line = 48;
constexpr double gridInsets = 72;

// At a width of 375, (375 - 72) / 48 is 6.3, so 6 columns; the minimum of 1 keeps narrow cells
// from dividing by zero in the callers.
int perLine(double cellWidth) { return std::max(1, int((cellWidth - gridInsets) / line)); }

// A text shorter than the picture takes the picture's height; a taller one gets 16 points extra.
// Rounding up keeps the block a whole number of points.
double messageBlock(double text) {
  return qCeil(text < SBActivityCell::pictureSide ? SBActivityCell::pictureSide : text + 16);
}
}  // namespace

double SBActivityUserPostsCell::gridHeight(double cellWidth, qsizetype posts) {
  if (posts < 2) return 0;
  const int columns = perLine(cellWidth);
  // Rounds up to whole lines: 7 posts in 6 columns give (7 + 5) / 6 = 2 lines, 96 points.
  return double((posts + columns - 1) / columns) * line;
}

double SBActivityUserPostsCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const auto posts = std::dynamic_pointer_cast<SBActivityUserPostsViewModel>(rowOf(viewModel));
  const double text = messageHeight(viewModel, frame.width() - besidePostsMessage);
  // Of the 20 points, 9 lie above the message block, as in gridFrame, which leaves 11 below the
  // grid.
  return messageBlock(text) + gridHeight(frame.width(), posts ? posts->posts().size() : 0) + 20;
}

SBActivityUserPostsCell::SBActivityUserPostsCell(const QString& reuseIdentifier)
    : SBActivityCell(reuseIdentifier, false), grid_(std::make_shared<platform::ui::View>()) {
  contentView().addSubview(grid_);
}

void SBActivityUserPostsCell::bind(const std::shared_ptr<SBActivityRowViewModel>& row) {
  // A cell is bound again for other rows, so the previous row's thumbnails must leave the grid
  // first.
  for (const auto& thumbnail : thumbnails_) thumbnail->removeFromSuperview();
  thumbnails_.clear();
  loadings_.clear();
  const auto posts = std::dynamic_pointer_cast<SBActivityUserPostsViewModel>(row);
  // One post gets no thumbnail, in line with gridHeight, which returns 0 below two.
  if (!posts || posts->posts().size() < 2) return;
  // The tap handlers live in the cell's views; a weak pointer keeps them from holding the view
  // model alive.
  const std::weak_ptr<SBActivityUserPostsViewModel> weak = posts;
  for (const auto& post : posts->posts()) {
    auto thumbnail = std::make_shared<platform::ui::ImageView>();
    thumbnail->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->setBackgroundColor(QColor(242, 242, 242));
    if (post && !post->userName.isEmpty()) {
      thumbnail->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Post by")) +
                                       QStringLiteral(", ") + post->userName);
    }
    thumbnail->setUserInteractionEnabled(true);
    thumbnail->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>([weak, post](auto&) {
      if (const auto posts = weak.lock()) posts->activityPostSelected(post);
    }));
    auto loading = std::make_unique<SBImageViewLoading>(*thumbnail);
    loading->setOptimalSize(QSizeF(100, 100));
    // A null post still takes its place in the grid, with an empty address, and a tap on it does
    // nothing.
    loading->loadImageAtURL(post ? post->thumbnailUrl : QUrl());
    grid_->addSubview(thumbnail);
    thumbnails_.push_back(std::move(thumbnail));
    loadings_.push_back(std::move(loading));
  }
}

QRectF SBActivityUserPostsCell::gridFrame() const {
  const double width = contentView().bounds().width();
  const double top = 9 + messageBlock(messageHeight(viewModel(), width - besidePostsMessage));
  return QRectF(messageLeft, top, width - messageLeft - 16, gridHeight(width, qsizetype(thumbnails_.size())));
}

std::shared_ptr<platform::ui::ViewController> SBActivityUserPostsCell::previewInLocation(const QPointF& point) {
  // Points inside the grid give no preview, so the user's card does not appear over a post.
  if (!row() || gridFrame().contains(point)) return nullptr;
  return row()->previewUser();
}

void SBActivityUserPostsCell::layoutSubviews() {
  SBActivityCell::layoutSubviews();
  const double width = contentView().bounds().width();
  layoutCommonParts(width - besidePostsMessage, messageHeight(viewModel(), width - besidePostsMessage));
  grid_->setFrame(gridFrame());
  const int columns = perLine(width);
  for (size_t index = 0; index < thumbnails_.size(); ++index) {
    thumbnails_[index]->setFrame(
        QRectF(double(int(index) % columns) * line, double(int(index) / columns) * line, item, item));
  }
}
