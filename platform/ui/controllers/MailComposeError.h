/*
 * Builds errors in the mail composer's own domain; the enum value becomes the integer code, so
 * SendFailed arrives as code 1.
 */
#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::ui {

// Failures of the mail composer.
inline const QString mailComposeErrorDomain = QStringLiteral("MailComposeErrorDomain");

enum class MailComposeErrorCode {
  SendFailed = 1,
};

inline foundation::Error mailComposeError(MailComposeErrorCode code, const QString& description) {
  return foundation::Error::make(mailComposeErrorDomain, static_cast<int>(code), description);
}

}  // namespace platform::ui
