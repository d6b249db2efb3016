/*
 * Puts the picture on the screen view's own layer and makes the table transparent so it shows
 * through.
 */
#include "app/SBAppBackdrop.h"

#include "platform/ui/lists/TableView.h"

using namespace platform::ui;

void sbShowBackdrop(View& screen, TableView& list, const QImage& image) {
  screen.layer().setContents(image);
  screen.layer().setContentsGravity(ContentMode::ScaleAspectFill);
  list.setBackgroundColor(Qt::transparent);
}
