/*
 * Shows a page for a store item and asks the shared store sheet to load and show that product.
 * `loadProduct()` records the identifier, which `viewDidAppear()` later passes on, so it belongs
 * before presenting. The details are read when the view loads and do not change a page already
 * built.
 */
#include "platform/ui/controllers/StoreProductViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/services/StoreSheet.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

StoreProductViewController::StoreProductViewController() {
  setModalPresentationStyle(ModalPresentationStyle::FormSheet);
}

void StoreProductViewController::loadProduct(const QString& itemIdentifier,
                                             const std::function<void(bool loaded)>& completion) {
  itemIdentifier_ = itemIdentifier;
  const bool loaded = services::StoreSheet::shared().loadProduct(itemIdentifier);
  // The result is already known, but it is delivered through the main queue instead of from inside
  // this call. The completion is copied into the queued task, so the caller's own may go away.
  if (completion) foundation::DispatchQueue::main().async([completion, loaded] { completion(loaded); });
}

void StoreProductViewController::setProductDetails(const QString& name, const QString& summary) {
  name_ = name;
  summary_ = summary;
}

void StoreProductViewController::viewDidAppear(bool) { services::StoreSheet::shared().showProduct(itemIdentifier_); }

void StoreProductViewController::done() {
  // Locking yields a strong reference that keeps the delegate alive during the callback; an
  // expired or unset delegate falls through to closing the page here.
  if (const auto delegate = delegate_.lock())
    delegate->productViewControllerDidFinish(*this);
  else
    dismiss(true);
}

void StoreProductViewController::loadView() {
  auto page = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  page->setBackgroundColor(Qt::white);
  auto done = std::make_shared<Button>(Button::Type::System, QRectF(page->bounds().width() - 96, 28, 80, 32));
  done->setTitle(QStringLiteral("Done"));
  done->setIsAccessibilityElement(true);
  done->setAccessibilityLabel(QStringLiteral("Done"));
  // The local button hides the method of the same name, hence the explicit `this`.
  done->addAction(TouchUpInside, [this](Control&) { this->done(); });
  page->addSubview(done);
  // The app's name over what it does; a page without details names the store's item.
  double y = 80;
  for (const auto& [text, font, colour] :
       {std::tuple{name_.isEmpty() ? QStringLiteral("Store item ") + itemIdentifier_ : name_, Font::boldSystemFont(22),
                   QColor(Qt::black)},
        std::tuple{summary_, Font::systemFont(15), QColor(Qt::darkGray)}}) {
    // An empty summary adds no label and takes no space.
    if (text.isEmpty()) continue;
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setNumberOfLines(0);
    const double width = page->bounds().width() - 32;
    // Zero lines means no limit, so the height is measured at the label's final width, 16 points
    // in from each side.
    const double height = label->sizeThatFits({width, 0}).height();
    label->setFrame({16, y, width, height});
    label->setAutoresizingMask(FlexibleWidth);
    page->addSubview(label);
    // Each label starts 8 points below the one before: a name 27 high at 80 puts the summary at
    // 115.
    y += height + 8;
  }
  setView(page);
}

}  // namespace platform::ui
