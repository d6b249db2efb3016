#pragma once

#include "SonbrixKit/core/net/SBCacheInformation.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class SBMapper;

// A request of the service library: method, path, query, body and headers, how
// the answer is mapped and whether the mapped result is cached. The provider never
// sends the record it is given; it sends a copy, so one record may serve any number
// of requests.
class SBEndpoint {
 public:
  SBEndpoint() = default;
  virtual ~SBEndpoint() = default;

  // A copy of the same kind with the same body, headers, query and mapper, and no
  // cache information.
  virtual std::shared_ptr<SBEndpoint> copy() const;

  const QString& HTTPMethod() const { return HTTPMethod_; }
  void setHTTPMethod(const QString& method) { HTTPMethod_ = method; }
  // Relative to the provider's base URL, with or without a leading "/".
  const QString& path() const { return path_; }
  void setPath(const QString& path) { path_ = path; }
  // The JSON body; none for requests without one.
  const std::optional<QVariantMap>& json() const { return json_; }
  void setJson(std::optional<QVariantMap> json) { json_ = std::move(json); }
  // The raw body, sent only when there is no JSON body.
  const QByteArray& body() const { return body_; }
  void setBody(const QByteArray& body) { body_ = body; }
  const QMap<QString, QString>& headers() const { return headers_; }
  void setHeader(const QString& name, const QString& value) { headers_.insert(name, value); }
  void removeHeader(const QString& name) { headers_.remove(name); }
  // Values are texts, numbers, booleans, arrays or dictionaries.
  const QVariantMap& parameters() const { return parameters_; }
  void setParameters(const QVariantMap& parameters) { parameters_ = parameters; }
  // None leaves the parsed JSON as the result.
  const std::shared_ptr<const SBMapper>& mapper() const { return mapper_; }
  void setMapper(std::shared_ptr<const SBMapper> mapper) { mapper_ = std::move(mapper); }
  // A request that itself checks what the user typed (sign-in, registration, password
  // reset): a 401 answer to it says that was wrong, and never ends the session it was
  // sent from, an anonymous one among them.
  bool checksCredentials() const { return checksCredentials_; }
  void setChecksCredentials(bool checks) { checksCredentials_ = checks; }

  const std::optional<SBCacheInformation>& cacheInformation() const { return cacheInformation_; }
  void setCacheInformation(std::optional<SBCacheInformation> information) {
    cacheInformation_ = std::move(information);
  }

 protected:
  SBEndpoint(const SBEndpoint&) = default;

  // A copy of `record`'s own kind without cache information.
  template <typename Kind>
  static std::shared_ptr<SBEndpoint> uncachedCopy(const Kind& record) {
    std::shared_ptr<SBEndpoint> copy(new Kind(record));
    copy->cacheInformation_.reset();
    return copy;
  }

 private:
  QString HTTPMethod_ = QStringLiteral("GET");
  QString path_;
  std::optional<QVariantMap> json_;
  QByteArray body_;
  QMap<QString, QString> headers_;
  QVariantMap parameters_;
  std::shared_ptr<const SBMapper> mapper_;
  std::optional<SBCacheInformation> cacheInformation_;
  bool checksCredentials_ = false;
};
