/*
 * Turns a press on a list into a context menu for the cell under it. The delegate finds the cell,
 * the cell offers a screen, and that screen supplies both the preview and the menu's actions.
 */
#include "SonbrixKit/social/lists/SBPreviewManager.h"

#include "SonbrixKit/social/lists/SBView.h"
#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/View.h"

using platform::ui::ContextMenuConfiguration;
using platform::ui::MenuAction;

SBPreviewManager::SBPreviewManager(std::weak_ptr<platform::ui::View> view,
                                   std::weak_ptr<SBPreviewManagerDelegate> delegate)
    : view_(std::move(view)), delegate_(std::move(delegate)) {}

// Null at any step gives null: list or delegate gone, no cell at the point, or a cell that is not
// an SBViewAdapterCell. The cell expects its own coordinates, hence the conversion from the
// list's.
std::shared_ptr<platform::ui::ViewController> SBPreviewManager::previewScreenAt(const QPointF& point) const {
  const auto list = view_.lock();
  const auto delegate = delegate_.lock();
  platform::ui::View* cell = list && delegate ? delegate->cellForLocation(point) : nullptr;
  auto* previewable = dynamic_cast<SBViewAdapterCell*>(cell);
  return previewable ? previewable->previewInLocation(list->convertPoint(point, cell)) : nullptr;
}

std::optional<ContextMenuConfiguration> SBPreviewManager::previewProviderAtLocation(const QPointF& point) const {
  auto screen = previewScreenAt(point);
  if (!screen) return std::nullopt;
  screen->setPreferredContentSize({});
  const std::weak_ptr<platform::ui::ViewController> previewed = screen;
  // The preview closure owns the screen, so it lives as long as the configuration does. The menu
  // closures hold it weakly and do not prolong its life.
  return ContextMenuConfiguration{[screen] { return screen; },
                                  [previewed] {
                                    MenuAction view{
                                        platform::foundation::Localization::localizedString(QStringLiteral("View")),
                                        QStringLiteral("checkmark"), [previewed] {
                                          // The view model is read when the choice is made, not
                                          // when the menu is built. Without a screen, view model
                                          // or command, choosing it does nothing.
                                          const auto* shown = dynamic_cast<SBView*>(previewed.lock().get());
                                          const auto viewModel = shown ? shown->shownViewModel() : nullptr;
                                          const auto command = viewModel ? viewModel->selectCommand() : std::nullopt;
                                          if (command) command->execute();
                                        }};
                                    // "View" comes first, followed by the screen's own actions if
                                    // it is an SBView.
                                    std::vector<MenuAction> actions{view};
                                    if (const auto* shown = dynamic_cast<SBView*>(previewed.lock().get())) {
                                      for (auto& more : shown->previewActionItems()) actions.push_back(std::move(more));
                                    }
                                    return actions;
                                  }};
}
