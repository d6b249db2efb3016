/*
 * Checks ids against a fixed ASCII set, a length limit and the two dot names.
 */
#include "SonbrixKit/core/session/SBLinkIdentifier.h"

namespace {
bool isUnreserved(QChar character) {
  // Explicit ranges keep out letters and digits of other scripts, which QChar's own tests would
  // accept.
  const char16_t c = character.unicode();
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
         c == u'_' || c == u'~';
}
}  // namespace

bool SBLinkIdentifier::isValid(const QString& id) {
  if (id.isEmpty() || id.size() > maximumLength) return false;
  // Both consist of allowed characters, so the check below would pass them.
  if (id == QLatin1String(".") || id == QLatin1String("..")) return false;
  return std::all_of(id.begin(), id.end(), isUnreserved);
}
