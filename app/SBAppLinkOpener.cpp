#include "app/SBAppLinkOpener.h"

#include "app/SBViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"

using platform::Localization::localizedString;
using platform::ui::Application;

void sbOpenApplicationWithLink(SBViewController& screen, const QUrl& link) {
  if (Application::shared().canOpenURL(link)) {
    Application::shared().openURL(link);
    return;
  }
  screen.showAlertControllerOKWithTitle(localizedString(QStringLiteral("Cannot open link")),
                                        localizedString(QStringLiteral("Please try again later")));
}
