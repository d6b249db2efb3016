#include "app/SBAppLinkOpener.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBViewController.h"

using platform::foundation::Localization::localizedString;
using platform::ui::Application;

void sbOpenApplicationWithLink(SBViewController& screen, const QUrl& link) {
  if (Application::shared().canOpenURL(link)) {
    Application::shared().openURL(link);
    return;
  }
  screen.showAlertControllerOKWithTitle(localizedString(QStringLiteral("Cannot open link")),
                                        localizedString(QStringLiteral("Please try again later")));
}
