#include "platform/ui/controllers/ComposeSheet.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

namespace {
constexpr double sheetMargin = 16;

// Escape answers as Cancel does, so the sheet can always be sent away from the keyboard.
class SheetView : public View {
 public:
  SheetView(const QRectF& frame, std::function<void()> cancel) : View(frame), cancel_(std::move(cancel)) {}
  bool keyPressed(Qt::Key key) override {
    if (key != Qt::Key_Escape) return false;
    cancel_();
    return true;
  }

 private:
  std::function<void()> cancel_;
};
}  // namespace

std::shared_ptr<View> composeSheet(const QStringList& lines, std::function<void()> cancel, std::function<void()> send) {
  auto sheet = std::make_shared<SheetView>(QRectF(QPointF(), Window::phoneSize), cancel);
  sheet->setBackgroundColor(Qt::white);
  const double width = sheet->bounds().width();
  double y = 28;
  for (const auto& [title, action, left] :
       {std::tuple{QStringLiteral("Cancel"), cancel, true}, std::tuple{QStringLiteral("Send"), send, false}}) {
    auto button = std::make_shared<Button>(Button::Type::System,
                                           QRectF(left ? sheetMargin : width - 80 - sheetMargin, y, 80, 32));
    button->setTitle(title);
    button->setIsAccessibilityElement(true);
    button->setAccessibilityLabel(title);
    button->addAction(TouchUpInside, [action = action](Control&) { action(); });
    sheet->addSubview(button);
  }
  y += 48;
  for (const QString& line : lines) {
    auto label = std::make_shared<Label>();
    label->setText(line);
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(15));
    const double height = label->sizeThatFits({width - 2 * sheetMargin, 0}).height();
    label->setFrame({sheetMargin, y, width - 2 * sheetMargin, height});
    sheet->addSubview(label);
    y += height + 12;
  }
  return sheet;
}

}  // namespace platform::ui
