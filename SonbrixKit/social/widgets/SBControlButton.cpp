/*
 * Repaints the background whenever the highlight is set, choosing between two colours that the
 * owner may leave unset.
 */
#include "SonbrixKit/social/widgets/SBControlButton.h"

void SBControlButton::setHighlighted(bool highlighted) {
  Button::setHighlighted(highlighted);
  const QColor& colour = highlighted ? sbButtonHighlightedBackgroundColor : sbButtonBackgroundColor;
  setBackgroundColor(colour.isValid() ? colour : QColor(Qt::transparent));
}
