/*
 * Fills the navigation item of a photo or video preview, so that both get the same title style and
 * buttons. What the buttons do comes from the caller as two functions, which are moved into the
 * button handlers and live as long as those do.
 */
#include "studio/share/picker/SBPickerPreviewBarButtons.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

void sbPickerPreviewSetBarButtons(ViewController& preview, const QString& title, bool previewing,
                                  std::function<void()> close, std::function<void()> use) {
  // The key is looked up as it is spelled and upper-cased afterwards, so callers pass "Photo" and
  // not "PHOTO".
  preview.setTitle(QLocale().toUpper(localizedString(title)));
  NavigationItem& item = preview.navigationItem();
  if (previewing) {
    // Both sides are cleared explicitly, and the two callbacks are dropped unused.
    item.setLeftBarButtonItem(nullptr);
    item.setRightBarButtonItem(nullptr);
    return;
  }
  auto closeButton = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                              [close = std::move(close)](BarButtonItem&) { close(); });
  closeButton->setAccessibilityLabel(localizedString(QStringLiteral("Close")));
  item.setLeftBarButtonItem(closeButton);
  auto useButton =
      BarButtonItem::withTitle(QLocale().toUpper(localizedString(QStringLiteral("Use"))), BarButtonItem::Style::Plain,
                               [use = std::move(use)](BarButtonItem&) { use(); });
  useButton->setTitleTextAttributes(sbAppBoldFontWithSize(14), Qt::white);
  // The disabled look is the same white at half opacity.
  QColor faded = Qt::white;
  faded.setAlphaF(0.5);
  useButton->setTitleTextAttributes(sbAppBoldFontWithSize(14), faded, StateDisabled);
  item.setRightBarButtonItem(useButton);
}
