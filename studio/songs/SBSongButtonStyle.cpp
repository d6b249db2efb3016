/*
 * Both functions write only to the button passed in and keep no state, one for the fixed look, the
 * other for what follows playback.
 */
#include "studio/songs/SBSongButtonStyle.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Font.h"

using namespace platform::ui;
using platform::foundation::Localization::localizedString;

void sbStyleSongButton(Button& button, const QString& title, const QColor& background, const QColor& border,
                       const Font& font, const QColor& highlighted) {
  button.setBackgroundColor(background);
  button.layer().setBorderWidth(1);
  button.layer().setBorderColor(border);
  button.layer().setCornerRadius(4);
  button.titleLabel().setFont(font);
  button.setTitle(title);
  button.setTitleColor(highlighted, StateHighlighted);
}

void sbShowSongPlaying(Button& button, bool playing) {
  button.setSelected(playing);
  button.setAccessibilityLabel(
      localizedString(playing ? QStringLiteral("Pause music") : QStringLiteral("Preview music")));
  // The trait is given only while the song is stopped, when the label offers a preview; during
  // playback the label offers a pause instead.
  button.setAccessibilityTraits(playing ? AccessibilityTraitNone : AccessibilityTraitStartsMediaSession);
}
