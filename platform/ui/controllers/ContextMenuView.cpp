/*
 * Runs an open context menu from construction to dismissal. The constructor asks the configuration
 * for the preview and the choices, adds their views and tells the preview that it appears. Layout
 * then places preview and panel as one block, sized by the preview's preferred size and the number
 * of choices. Picking a choice or ending a touch on the menu view itself leads to the same
 * dismissal, which tells the preview that it disappears.
 */
#include "platform/ui/controllers/ContextMenuView.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
constexpr double menuMargin = 16;
constexpr double gap = 12;
constexpr double cornerRadius = 13;

// The few symbols menus name; an unknown name draws nothing.
QImage symbolImage(const QString& name) {
  if (name != QLatin1String("checkmark")) return {};
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(2, 8.5);
  tick.lineTo(6, 12.5);
  tick.lineTo(14, 3.5);
  painter.drawPath(tick);
  return image;
}
}  // namespace

ContextMenuView::ContextMenuView(const ContextMenuConfiguration& configuration, const QRectF& frame)
    : View(frame), panel_(std::make_shared<View>()) {
  setBackgroundColor(QColor(0, 0, 0, 102));
  setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  setAccessibilityViewIsModal(true);
  if (configuration.previewProvider) preview_ = configuration.previewProvider();
  // The provider may return null, which leaves the menu without a preview just as a missing
  // provider does.
  if (preview_) {
    View& previewView = preview_->view();
    previewView.setClipsToBounds(true);
    previewView.layer().setCornerRadius(cornerRadius);
    previewView.setFrame({QPointF(), previewSize()});
    addSubview(preview_->viewPointer());
    preview_->viewWillAppear(false);
  }
  panel_->setBackgroundColor(QColor(245, 245, 245));
  panel_->setClipsToBounds(true);
  panel_->layer().setCornerRadius(cornerRadius);
  addSubview(panel_);
  const std::vector<MenuAction> actions =
      configuration.actionProvider ? configuration.actionProvider() : std::vector<MenuAction>{};
  for (const MenuAction& action : actions) {
    auto button = std::make_shared<Button>();
    button->setTitle(action.title);
    button->setTitleColor(Qt::black);
    button->titleLabel().setFont(Font::systemFont(17));
    button->setImage(symbolImage(action.imageName));
    button->addAction(TouchUpInside, [this, handler = action.handler](Control&) {
      // The menu goes first: the choice may open a screen over the same window.
      const auto self = shared_from_this();
      // Removal from the window may drop the menu's last other owner, and with it the button and
      // this closure. The reference in self keeps them alive until the handler has run.
      dismiss();
      if (handler) handler();
    });
    panel_->addSubview(button);
    buttons_.push_back(std::move(button));
  }
  if (preview_) preview_->viewDidAppear(false);
}

ContextMenuView::~ContextMenuView() = default;

QSizeF ContextMenuView::previewSize() const {
  // A preview screen sizes itself once laid out; zero means "most of the window".
  const QSizeF preferred = preview_ ? preview_->preferredContentSize() : QSizeF();
  const double width = preferred.width() > 0 ? preferred.width() : bounds().width() - 2 * menuMargin;
  const double height = preferred.height() > 0 ? preferred.height() : bounds().height() / 2;
  // The width is capped to leave a margin on both sides, the height is not. In a 375 by 800 window
  // a preview with no preferred size gets 343 by 400.
  return {qMin(width, bounds().width() - 2 * menuMargin), height};
}

void ContextMenuView::layoutSubviews() {
  View::layoutSubviews();
  QSizeF shown;
  if (preview_) {
    // Laying out the preview first lets it settle its preferred size, which is read next.
    preview_->view().layoutIfNeeded();
    shown = previewSize();
  }
  const double menuHeight = rowHeight * double(buttons_.size());
  // In a 375 by 800 window, a 300 by 200 preview with three choices gives 200 + 12 + 132 = 344.
  // The block then starts at y = 228 and the panel at 228 + 344 - 132 = 440, one gap below the
  // preview.
  const double total = shown.height() + (shown.isEmpty() ? 0 : gap) + menuHeight;
  const double top = qMax(menuMargin, (bounds().height() - total) / 2);
  // The wider of preview and panel is centred, and both share its left edge.
  const double left = (bounds().width() - qMax(shown.width(), qMin(panelWidth, bounds().width() - 2 * menuMargin))) / 2;
  if (preview_) preview_->view().setFrame({{left, top}, shown});
  panel_->setFrame({left, top + total - menuHeight, qMin(panelWidth, bounds().width() - 2 * menuMargin), menuHeight});
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFrame({0, rowHeight * double(i), panel_->bounds().width(), rowHeight});
  }
}

void ContextMenuView::touchesEnded(const Touch&) { dismiss(); }

void ContextMenuView::dismiss() {
  // A menu that is already off screen returns here, so a repeated call sends the preview no second
  // round of disappearance notices.
  if (!superview()) return;
  if (preview_) preview_->viewWillDisappear(false);
  removeFromSuperview();
  if (preview_) preview_->viewDidDisappear(false);
}

}  // namespace platform::ui
