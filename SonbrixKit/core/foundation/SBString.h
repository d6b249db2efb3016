#pragma once

#include <QString>

// Text operations the service library adds to strings.
class SBString {
 public:
  // Every character but ASCII letters, digits, "-", ".", "_" and "~" as "%" and two
  // upper-case hexadecimal digits of each of its UTF-8 bytes.
  static QString stringByAddingRFC3986PercentEscapes(const QString& text);
};
