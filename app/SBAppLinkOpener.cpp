/*
 * Tries the outside-address opener first; a false answer, whatever its cause, ends in one alert on
 * the screen passed in.
 */
#include "app/SBAppLinkOpener.h"

#include "SonbrixKit/core/net/SBOutsideAddress.h"
#include "platform/foundation/Localization.h"
#include "studio/common/SBViewController.h"

using platform::foundation::Localization::localizedString;

void sbOpenApplicationWithLink(SBViewController& screen, const QUrl& link) {
  if (SBOutsideAddress::open(link)) return;
  screen.showAlertControllerOKWithTitle(localizedString(QStringLiteral("Cannot open link")),
                                        localizedString(QStringLiteral("Please try again later")));
}
