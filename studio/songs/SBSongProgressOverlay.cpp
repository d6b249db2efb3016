/*
 * Animates the overlay between shown and hidden, with its hidden flag as the record of the state:
 * cleared before the showing animation, set after the hiding one.
 */
#include "studio/songs/SBSongProgressOverlay.h"

#include "studio/common/SBVocalyneProgressView.h"

#include <QTransform>

#include <utility>

namespace SBSongProgressOverlay {

void show(SBVocalyneProgressView& overlay, bool show, std::function<void(bool finished)> completion) {
  using platform::ui::View;
  const bool visible = !overlay.isHidden();
  if (show == visible) return;
  const QTransform shrunk = QTransform::fromScale(0.9, 0.9);
  // The animation blocks share ownership, so the overlay lives until they are done; it must
  // therefore be held by a shared_ptr.
  const auto view = std::static_pointer_cast<SBVocalyneProgressView>(overlay.shared_from_this());
  if (show) {
    overlay.startAnimating();
    overlay.setHidden(false);
    // Starting values, set outside animate() for the animation to run from.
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
        if (!show) {
          view->setHidden(true);
          view->stopAnimating();
        }
        if (completion) completion(finished);
      });
}

}  // namespace SBSongProgressOverlay
