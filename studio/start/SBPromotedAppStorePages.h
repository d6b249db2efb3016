#pragma once

#include <memory>

namespace platform::ui {
class StoreProductViewController;
class ViewController;
}  // namespace platform::ui

// The store pages of the maker's apps the program promotes, shown inside the program:
// each names its app and says what it does.
namespace SBPromotedAppStorePages {
std::shared_ptr<platform::ui::StoreProductViewController> blendora();
std::shared_ptr<platform::ui::StoreProductViewController> lentrix();
// The collage app's page over the whole screen, from the start menu or the editor.
void presentQuadlume(platform::ui::ViewController& presenter);
}  // namespace SBPromotedAppStorePages
