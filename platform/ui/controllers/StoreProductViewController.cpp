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
  if (completion) foundation::DispatchQueue::main().async([completion, loaded] { completion(loaded); });
}

void StoreProductViewController::viewDidAppear(bool) { services::StoreSheet::shared().showProduct(itemIdentifier_); }

void StoreProductViewController::done() {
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
  done->addAction(TouchUpInside, [this](Control&) { this->done(); });
  auto label = std::make_shared<Label>(QRectF(16, 80, page->bounds().width() - 32, 40));
  label->setText(QStringLiteral("Store item ") + itemIdentifier_);
  page->addSubview(done);
  page->addSubview(label);
  setView(page);
}

}  // namespace platform::ui
