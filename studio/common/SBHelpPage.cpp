/*
 * Assembles the help browser, wraps it in a navigation stack and presents that stack. The order
 * matters: the browser is configured first, its view is loaded next, and only then is the stack
 * created, styled and shown.
 */
#include "studio/common/SBHelpPage.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarStyle.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/Toolbar.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBWebBrowserController.h"

#include <QLocale>

using namespace platform::ui;

void sbPresentHelpPage(ViewController& presenter, const QUrl& page) {
  auto browser = SBWebBrowserController::create();
  browser->setTitle(
      QLocale().toUpper(platform::foundation::Localization::localizedString(QStringLiteral("Help Center"))));
  browser->setUrlString(page.toString());
  // This has to come before the view loads below, as the button is added during that load.
  browser->setShowDismissButton(true);
  // The page puts its OK button on its navigation item as its view loads; loading it
  // before the stack is made lets the stack's bar show that button.
  browser->view();
  auto navigation = std::make_shared<NavigationController>(browser);
  // The style is held by reference, so these assignments edit the bar's own style; applyStyle is
  // called once all of them are made.
  BarStyle& style = navigation->navigationBar().style();
  style.kind = BarStyle::Kind::Black;
  style.translucent = false;
  style.barTintColor = Qt::black;
  style.tintColor = Qt::white;
  navigation->navigationBar().applyStyle();
  // The title's font and colour are set after applyStyle, so that call cannot replace them.
  navigation->navigationBar().titleLabel().setFont(sbAppBoldFontWithSize(17));
  navigation->navigationBar().titleLabel().setTextColor(sbAppLightTextColor());
  BarStyle& tools = navigation->toolbar().style();
  tools.barTintColor = Qt::black;
  tools.tintColor = Qt::white;
  navigation->toolbar().applyStyle();
  navigation->setModalPresentationStyle(presenter.traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad
                                            ? ModalPresentationStyle::FormSheet
                                            : ModalPresentationStyle::OverFullScreen);
  presenter.present(navigation, true);
}
