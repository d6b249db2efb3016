#include "studio/songs/SBSongProgressOverlay.h"

#include "platform/ui/views/View.h"

#include <QTransform>

#include <utility>

namespace SBSongProgressOverlay {

void show(platform::ui::View& overlay, bool show, std::function<void(bool finished)> completion) {
  using platform::ui::View;
  const bool visible = !overlay.isHidden();
  if (show == visible) return;
  const QTransform shrunk = QTransform::fromScale(0.9, 0.9);
  const auto view = overlay.shared_from_this();
  if (show) {
    overlay.setHidden(false);
    overlay.setAlpha(0);
    overlay.setTransform(shrunk);
  }
  View::animate(
      animationSeconds,
      [view, show, shrunk] {
        view->setAlpha(show ? 1 : 0);
        view->setTransform(show ? QTransform() : shrunk);
      },
      [view, show, completion = std::move(completion)](bool finished) {
        if (!show) view->setHidden(true);
        if (completion) completion(finished);
      });
}

}  // namespace SBSongProgressOverlay
