/*
 * Wraps a preview controller in a form sheet with a "Use" button beneath it. The caller passes the
 * preview and a function; the sheet takes its size from the preview, embeds it as a child when the
 * view loads, and runs the function on a tap. The tap handler doesn't close the sheet itself.
 */
#include "studio/share/picker/SBPhotoLibraryItemMenuController.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// The preview above, the action along the bottom.
class ItemMenuView : public View {
 public:
  ItemMenuView(std::shared_ptr<View> preview, std::shared_ptr<Button> action)
      : preview_(std::move(preview)), action_(std::move(action)) {
    setBackgroundColor(sbAppMainBackgroundColor());
    addSubview(preview_);
    addSubview(action_);
  }
  void layoutSubviews() override {
    const QRectF area = bounds();
    const double actionTop = area.height() - SBPhotoLibraryItemMenuController::actionHeight;
    // The preview gets whatever height the action bar leaves, so at the preferred sheet size it
    // has exactly the height it asked for.
    preview_->setFrame({0, 0, area.width(), actionTop});
    action_->setFrame({0, actionTop, area.width(), SBPhotoLibraryItemMenuController::actionHeight});
  }

 private:
  std::shared_ptr<View> preview_;
  std::shared_ptr<Button> action_;
};
}  // namespace

std::shared_ptr<SBPhotoLibraryItemMenuController> SBPhotoLibraryItemMenuController::create(
    std::shared_ptr<SBViewController> preview, std::function<void()> use) {
  return std::shared_ptr<SBPhotoLibraryItemMenuController>(
      new SBPhotoLibraryItemMenuController(std::move(preview), std::move(use)));
}

SBPhotoLibraryItemMenuController::SBPhotoLibraryItemMenuController(std::shared_ptr<SBViewController> preview,
                                                                   std::function<void()> use)
    : preview_(std::move(preview)), use_(std::move(use)) {
  setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
  const QSizeF size = preview_->preferredContentSize();
  // A preview with no preferred size leaves the sheet's size unset, rather than asking for one as
  // high as the button alone.
  if (!size.isEmpty()) setPreferredContentSize({size.width(), size.height() + actionHeight});
}

Button& SBPhotoLibraryItemMenuController::useButton() {
  // Makes loadView run if needed, since the button doesn't exist before that.
  view();
  return *useButton_;
}

void SBPhotoLibraryItemMenuController::loadView() {
  useButton_ = std::make_shared<Button>();
  useButton_->setTitle(localizedString(QStringLiteral("Use")));
  useButton_->setImage(sbBundleImage(QStringLiteral("PhotoCheckmark")));
  useButton_->titleLabel().setFont(sbAppBoldFontWithSize(16));
  useButton_->setTitleColor(sbAppLightTextColor());
  useButton_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  useButton_->addAction(TouchUpInside, [this](Control&) {
    // The function may be empty, and calling an empty std::function throws.
    if (use_) use_();
  });
  // The preview becomes a child before its view is placed in this one, so that controller and view
  // hierarchies agree.
  addChildViewController(preview_);
  setView(std::make_shared<ItemMenuView>(preview_->viewPointer(), useButton_));
}
