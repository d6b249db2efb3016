#pragma once

#include "platform/foundation/Error.h"

// Errors of the take merge and the renders, in the app's own domain.
inline const QString renderErrorDomain = QStringLiteral("co.sonbrix.vocalyne");

enum class SBRenderErrorCode {
  RenderFailed = -1,      // the renders' one error: a missing source, a failed or cancelled export
  MergeInProgress = -2,   // another take of the same project is being merged
  AudioWriteFailed = -3,  // the take's trimmed audio could not be written
};

// The render error carries no user info, as callers expect of code -1.
inline platform::foundation::Error renderError(SBRenderErrorCode code = SBRenderErrorCode::RenderFailed,
                                               const QString& description = {}) {
  if (description.isEmpty()) return {renderErrorDomain, static_cast<int>(code), {}};
  return platform::foundation::Error::make(renderErrorDomain, static_cast<int>(code), description);
}
