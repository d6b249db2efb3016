#include "studio/songs/SBSongButtonStyle.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Font.h"

using namespace platform::ui;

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
