/*
 * Finds the cause behind a failed request. Both entry points first ask whether a failing status
 * was answered at all: if not, the transfer's own error is the cause, and if so, the body is
 * searched for a JSON object.
 */
#include "SonbrixKit/core/net/SBHTTPErrorCause.h"

#include <QJsonDocument>
#include <QJsonObject>

using platform::foundation::Error;
using platform::net::URLResult;

namespace {

bool isSuccess(int status) { return status >= 200 && status <= 299; }

// A status answered, as opposed to a transfer that failed on its way.
bool isStatusFailure(const URLResult& result) { return result.statusCode != 0 && !isSuccess(result.statusCode); }

// The media type without its parameters (charset and the like).
bool isJSONMediaType(const QByteArray& contentType) {
  // "Application/JSON; charset=utf-8" matches; an empty header splits into one empty piece and
  // does not.
  return contentType.split(';').first().trimmed().compare("application/json", Qt::CaseInsensitive) == 0;
}

std::optional<QJsonObject> jsonObjectIn(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject()) return std::nullopt;
  return document.object();
}

}  // namespace

std::optional<Error> SBHTTPErrorCause::dataErrorCause(const URLResult& result) {
  // A 2xx answer whose transfer broke off takes this way too, not only status 0.
  if (!isStatusFailure(result)) return result.error;
  if (!isJSONMediaType(result.contentType) || result.data.isEmpty()) return std::nullopt;
  // The code stays 0 when the body holds no JSON object or no whole number under "code".
  Error cause{result.url.toString(), 0, {}};
  if (const auto object = jsonObjectIn(result.data)) {
    cause.code = object->value(QStringLiteral("code")).toInt();
    cause.userInfo = object->toVariantMap();
  }
  return cause;
}

Error SBHTTPErrorCause::uploadErrorCause(const URLResult& result) {
  // The caller must pass a failed result: with status 0 or 2xx, `error` has to be set.
  if (!isStatusFailure(result)) return *result.error;
  const auto object = jsonObjectIn(result.data);
  return Error{QStringLiteral("com.sonbrix"), result.statusCode, object ? object->toVariantMap() : QVariantMap()};
}
