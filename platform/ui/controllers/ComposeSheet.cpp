/*
 * Builds the plain sheet a composer shows: two buttons and a label for each line of text, on a
 * view that lays them out itself. The builder fills in the view's buttons and labels, and the view
 * places them at each layout from its current width. Cancel and Escape run copies of the same
 * callback. The sheet does not close itself; that is left to the callbacks.
 */
#include "platform/ui/controllers/ComposeSheet.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

namespace {
constexpr double sheetMargin = 16;
constexpr double sheetButtonTop = 28;
constexpr double sheetButtonWidth = 80;
constexpr double sheetButtonHeight = 32;
constexpr double sheetLinesTop = 76;
constexpr double sheetLineSpacing = 12;

// Escape answers as Cancel does, so the sheet can always be sent away from the keyboard.
// Cancel and Send sit at the sheet's two edges and the lines run across it, at any
// width the sheet is given.
class SheetView : public View {
 public:
  SheetView(const QRectF& frame, std::function<void()> cancel) : View(frame), cancel_(std::move(cancel)) {}
  bool keyPressed(Qt::Key key) override {
    if (key != Qt::Key_Escape) return false;
    cancel_();
    return true;
  }
  void layoutSubviews() override {
    View::layoutSubviews();
    const double width = bounds().width();
    cancelButton->setFrame({sheetMargin, sheetButtonTop, sheetButtonWidth, sheetButtonHeight});
    // At a width of 375 Send starts at 375 - 80 - 16 = 279, which leaves the same margin as Cancel
    // has on the left.
    sendButton->setFrame({width - sheetButtonWidth - sheetMargin, sheetButtonTop, sheetButtonWidth, sheetButtonHeight});
    double y = sheetLinesTop;
    for (const auto& label : lines) {
      const double height = label->sizeThatFits({width - 2 * sheetMargin, 0}).height();
      label->setFrame({sheetMargin, y, width - 2 * sheetMargin, height});
      y += height + sheetLineSpacing;
    }
  }

  // Layout uses both buttons directly, so they must be set before the first layout pass.
  std::shared_ptr<Button> cancelButton;
  std::shared_ptr<Button> sendButton;
  std::vector<std::shared_ptr<Label>> lines;

 private:
  std::function<void()> cancel_;
};

std::shared_ptr<Button> composeSheetButton(const QString& title, std::function<void()> action) {
  auto button = std::make_shared<Button>(Button::Type::System);
  button->setTitle(title);
  button->setIsAccessibilityElement(true);
  button->setAccessibilityLabel(title);
  button->addAction(TouchUpInside, [action = std::move(action)](Control&) { action(); });
  return button;
}
}  // namespace

std::shared_ptr<View> composeSheet(const QStringList& lines, std::function<void()> cancel, std::function<void()> send) {
  // The sheet gets a copy of cancel because the Cancel button takes the original below.
  auto sheet = std::make_shared<SheetView>(QRectF(QPointF(), Window::phoneSize), cancel);
  sheet->setBackgroundColor(Qt::white);
  sheet->cancelButton = composeSheetButton(QStringLiteral("Cancel"), std::move(cancel));
  sheet->sendButton = composeSheetButton(QStringLiteral("Send"), std::move(send));
  sheet->addSubview(sheet->cancelButton);
  sheet->addSubview(sheet->sendButton);
  for (const QString& line : lines) {
    auto label = std::make_shared<Label>();
    label->setText(line);
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(15));
    sheet->addSubview(label);
    sheet->lines.push_back(std::move(label));
  }
  sheet->setNeedsLayout();
  return sheet;
}

}  // namespace platform::ui
