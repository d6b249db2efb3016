/*
 * Presents a store product sheet for the model's app and turns its delegate callback into the end
 * of a signal. Each subscription creates its own sheet and its own listener; the listener holds
 * the subscriber, and the subscription holds the listener. When the sheet reports that it is done,
 * the listener queues its dismissal, sends the sheet as the one value and completes.
 */
#include "SonbrixKit/social/screens/SBStoreKitViewModel.h"

#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/screens/SBStoreKitModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/reactive/Subscriber.h"

using platform::reactive::Signal;
using platform::ui::StoreProductViewController;

namespace {
// Hears the sheet's "Done" for one subscription: closes the sheet and ends the action.
class SheetFinish : public platform::ui::StoreProductViewControllerDelegate {
 public:
  explicit SheetFinish(platform::reactive::Subscriber subscriber) : subscriber_(std::move(subscriber)) {}

  void productViewControllerDidFinish(StoreProductViewController& sheet) override {
    // A repeated callback would otherwise queue a second dismissal.
    if (finished_) return;
    finished_ = true;
    // The queued block holds the sheet weakly, so it does nothing if the sheet has gone before its
    // turn comes.
    const std::weak_ptr<platform::ui::ViewController> closing = sheet.weak_from_this();
    platform::foundation::DispatchQueue::main().async([closing] {
      if (const auto open = closing.lock()) open->dismiss(true);
    });
    subscriber_.sendNext(
        QVariant::fromValue(std::static_pointer_cast<StoreProductViewController>(sheet.shared_from_this())));
    subscriber_.sendCompleted();
  }

 private:
  platform::reactive::Subscriber subscriber_;
  bool finished_ = false;
};
}  // namespace

SBStoreKitViewModel::SBStoreKitViewModel(std::shared_ptr<SBStoreKitModel> model,
                                         std::shared_ptr<SBViewManager> viewManager)
    : SBActionBaseViewModel(std::move(model), std::move(viewManager)) {}

Signal SBStoreKitViewModel::actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                         const SBActionSender&) {
  // The cast relies on the constructor, which accepts only an SBStoreKitModel. The test below is
  // for presence, so an identifier of 0 would still open a sheet.
  const auto appId = static_cast<const SBStoreKitModel&>(*model()).itunesAppId();
  if (!appId) return Signal::empty();
  const std::weak_ptr<platform::ui::ViewController> presenter = screen;
  return Signal::create([presenter, appId = *appId](const platform::reactive::Subscriber& subscriber) {
           auto finish = std::make_shared<SheetFinish>(subscriber);
           auto sheet = std::make_shared<StoreProductViewController>();
           sheet->setDelegate(finish);
           // The identifier is passed as decimal text, so 1234 becomes "1234".
           sheet->loadProduct(QString::number(appId));
           if (const auto screen = presenter.lock()) screen->present(sheet, true);
           // The subscription keeps the listener alive until it ends.
           return platform::reactive::Disposable::action([finish] {});
         })
      .subscribeOn(SBModelSchedulers::main());
}
