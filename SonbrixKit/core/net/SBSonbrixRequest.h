#pragma once

#include "SonbrixKit/core/net/SBEndpoint.h"

// A request of the service's own API: vendor media types and the paging cursor.
class SBSonbrixRequest : public SBEndpoint {
 public:
  SBSonbrixRequest() = default;

  std::shared_ptr<SBEndpoint> copy() const override;

  // "application/vnd.pavrell.<type>+json; version=<version>; charset=UTF-8"
  static QString mediaType(const QString& type, const QString& version);

  void setAcceptType(const QString& type, const QString& version = QStringLiteral("1.0"));
  void setContentType(const QString& type);
  // Sets "after" among the parameters; a record without parameters stays without,
  // and no cursor leaves them as they are.
  void setAfter(const std::optional<QString>& cursor);
};
