/*
 * Gives requests the service's media types and lets the paging cursor be added to parameters that
 * are already set.
 */
#include "SonbrixKit/core/net/SBSonbrixRequest.h"

std::shared_ptr<SBEndpoint> SBSonbrixRequest::copy() const { return uncachedCopy(*this); }

QString SBSonbrixRequest::mediaType(const QString& type, const QString& version) {
  return QStringLiteral("application/vnd.pavrell.%1+json; version=%2; charset=UTF-8").arg(type, version);
}

void SBSonbrixRequest::setAcceptType(const QString& type, const QString& version) {
  setHeader(QStringLiteral("Accept"), mediaType(type, version));
}

void SBSonbrixRequest::setContentType(const QString& type) {
  setHeader(QStringLiteral("Content-Type"), mediaType(type, QStringLiteral("1.0")));
}

// Works on a copy of the map and sets it back. An earlier "after" is replaced, so one record can
// step from page to page.
void SBSonbrixRequest::setAfter(const std::optional<QString>& cursor) {
  if (parameters().isEmpty() || !cursor) return;
  QVariantMap parameters = this->parameters();
  parameters.insert(QStringLiteral("after"), *cursor);
  setParameters(parameters);
}
