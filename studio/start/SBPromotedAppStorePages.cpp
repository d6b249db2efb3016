/*
 * Builds a store page from a fixed table entry: the item number starts the product load, while the
 * name and translated summary are set on the page itself. Two pages are handed to the caller, and
 * the third is presented here.
 */
#include "studio/start/SBPromotedAppStorePages.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/StoreProductViewController.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Store item identifiers (build configuration, as in the information screen) and what
// the store pages say of the apps.
struct PromotedApp {
  const char* storeItem;
  const char* name;
  // The English text is also the key passed to localizedString(), so a rewording needs matching
  // translation entries.
  const char* summary;
};
constexpr PromotedApp blendoraApp{"1000000006", "Blendora", "Blend photos and videos"};
constexpr PromotedApp lentrixApp{"1000000002", "Lentrix", "Lenses and looks for your camera"};
constexpr PromotedApp quadlumeApp{"1000000001", "Quadlume", "Photo collages in a grid"};

// Each call makes a new page, so two callers do not share one.
std::shared_ptr<StoreProductViewController> storePageOf(const PromotedApp& app) {
  auto store = std::make_shared<StoreProductViewController>();
  store->loadProduct(QString::fromLatin1(app.storeItem));
  store->setProductDetails(QString::fromLatin1(app.name), localizedString(QString::fromLatin1(app.summary)));
  return store;
}
}  // namespace

namespace SBPromotedAppStorePages {
std::shared_ptr<StoreProductViewController> blendora() { return storePageOf(blendoraApp); }
std::shared_ptr<StoreProductViewController> lentrix() { return storePageOf(lentrixApp); }

void presentQuadlume(ViewController& presenter) {
  auto store = storePageOf(quadlumeApp);
  // The style is set before present() puts the page up.
  store->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  presenter.present(store, true);
}
}  // namespace SBPromotedAppStorePages
