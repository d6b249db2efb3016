#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <functional>

namespace platform::ui {

// The store's page of another app, shown over the screen; "Done" closes it.
class StoreProductViewController : public ViewController {
 public:
  StoreProductViewController();

  void loadProduct(const QString& itemIdentifier, const std::function<void(bool loaded)>& completion = {});
  const QString& itemIdentifier() const { return itemIdentifier_; }

  void loadView() override;
  void viewDidAppear(bool animated) override;

 private:
  QString itemIdentifier_;
};

}  // namespace platform::ui
