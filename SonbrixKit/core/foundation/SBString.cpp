/*
 * Percent-encodes the UTF-8 form of a text, so "a b/é" becomes "a%20b%2F%C3%A9".
 */
#include "SonbrixKit/core/foundation/SBString.h"

#include <QUrl>

QString SBString::stringByAddingRFC3986PercentEscapes(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
