#pragma once

#include <QString>

// Ids that arrive from outside (opened links, universal links, push payloads) before
// any of them reaches a request or the host: 1 to 128 characters, each a letter, a
// digit or one of "-", ".", "_" and "~", and never "." or ".." alone, so an id can
// only ever name one thing and never steer a request path.
class SBLinkIdentifier {
 public:
  static constexpr qsizetype maximumLength = 128;

  static bool isValid(const QString& id);
};
