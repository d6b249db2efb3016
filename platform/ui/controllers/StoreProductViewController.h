#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>

namespace platform::ui {

class StoreProductViewController;

// Told when the user is done with the store page; the delegate closes it.
class StoreProductViewControllerDelegate {
 public:
  virtual ~StoreProductViewControllerDelegate() = default;
  virtual void productViewControllerDidFinish(StoreProductViewController& sheet) = 0;
};

// The store's page of another app, shown over the screen. "Done" tells the delegate,
// or closes the page when it has none (or its delegate is gone).
class StoreProductViewController : public ViewController {
 public:
  StoreProductViewController();

  void loadProduct(const QString& itemIdentifier, const std::function<void(bool loaded)>& completion = {});
  const QString& itemIdentifier() const { return itemIdentifier_; }
  // What the page says of the app: its name and what it does.
  void setProductDetails(const QString& name, const QString& summary);
  void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void loadView() override;
  void viewDidAppear(bool animated) override;

 private:
  void done();

  QString itemIdentifier_;
  QString name_;
  QString summary_;
  std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
};

}  // namespace platform::ui
