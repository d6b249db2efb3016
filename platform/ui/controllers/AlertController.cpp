/*
 * Builds an alert or action sheet as one card on a dimmed view, and runs the picked action once
 * the card is dismissed. loadView() lays the card out from the top: a running y passes the texts,
 * then the buttons, and ends as the card's height. The actions are read at that moment, so adding
 * or disabling one later does not change a card already built.
 */
#include "platform/ui/controllers/AlertController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double cardWidth = 270;
constexpr double padding = 16;
constexpr double buttonHeight = 44;

std::shared_ptr<Label> makeText(const QString& text, const Font& font) {
  auto label = std::make_shared<Label>();
  label->setText(text);
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::Center);
  label->setIsAccessibilityElement(true);
  label->setAccessibilityLabel(text);
  return label;
}
}  // namespace

std::shared_ptr<AlertController> AlertController::make(const QString& title, const QString& message, Style style) {
  return std::make_shared<AlertController>(title, message, style);
}

AlertController::AlertController(const QString& title, QString message, Style style)
    : message_(std::move(message)), style_(style) {
  setTitle(title);
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) { actions_.push_back(std::move(action)); }

std::vector<std::shared_ptr<AlertAction>> AlertController::displayedActions() const {
  auto shown = actions_;
  if (style_ == Style::ActionSheet) {
    // The partition is stable, so the other buttons keep the order they were added in: Cancel,
    // Save, Delete becomes Save, Delete, Cancel. An alert shows its actions exactly as added.
    std::stable_partition(shown.begin(), shown.end(),
                          [](const auto& a) { return a->style() != AlertAction::Style::Cancel; });
  }
  return shown;
}

void AlertController::loadView() {
  auto dim = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  dim->setBackgroundColor(QColor(0, 0, 0, 100));
  dim->setAccessibilityViewIsModal(true);
  auto card = std::make_shared<View>();
  card->setBackgroundColor(QColor(248, 248, 248));
  card->layer().setCornerRadius(13);
  card->setClipsToBounds(true);
  double y = padding;
  bool texts = false;
  for (const auto& [text, font] :
       {std::pair{title(), Font::boldSystemFont(17)}, std::pair{message_, Font::systemFont(13)}}) {
    if (text.isEmpty()) continue;
    auto label = makeText(text, font);
    // The width is fixed and the height follows from the text, so a longer message makes the card
    // taller.
    const double height = label->sizeThatFits({cardWidth - 2 * padding, 0}).height();
    label->setFrame({padding, y, cardWidth - 2 * padding, height});
    card->addSubview(label);
    // Leaves 4 between the texts; the step after the loop swaps the last 4 for the full padding. A
    // lone title 20 high ends at 36, y becomes 40, and the buttons start at 52, which is 16 below
    // it.
    y += height + 4;
    texts = true;
  }
  // Without a title or message the first option is the card's top row.
  y = texts ? y + padding - 4 : 0;
  for (const auto& action : displayedActions()) {
    auto button = std::make_shared<Button>(Button::Type::System, QRectF(0, y, cardWidth, buttonHeight));
    button->setTitle(action->title());
    button->titleLabel().setFont(action->style() == AlertAction::Style::Cancel ? Font::boldSystemFont(17)
                                                                               : Font::systemFont(17));
    if (action->style() == AlertAction::Style::Destructive) button->setTitleColor(QColor(255, 59, 48));
    button->setEnabled(action->isEnabled());
    button->setIsAccessibilityElement(true);
    button->setAccessibilityLabel(action->title());
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(QColor(219, 219, 223));
    button->addAction(TouchUpInside, [this, action](Control&) { choose(action); });
    card->addSubview(button);
    y += buttonHeight;
  }
  const QRectF area = dim->bounds();
  // An alert is centred, while an action sheet stands 8 above the bottom. Two buttons without text
  // give y = 88, so a sheet's top lies 96 above the bottom.
  const double top = style_ == Style::Alert ? (area.height() - y) / 2 : area.height() - y - 8;
  card->setFrame({(area.width() - cardWidth) / 2, top, cardWidth, y});
  card->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
  dim->addSubview(card);
  setView(dim);
}

void AlertController::choose(const std::shared_ptr<AlertAction>& action) {
  const auto keepAlive = shared_from_this();
  // The callback holds the action itself, so its handler can run even if the controller is gone by
  // then. Running it after the close lets a handler present another screen without this alert in
  // the way.
  dismiss(true, [action] { action->run(); });
}

}  // namespace platform::ui
