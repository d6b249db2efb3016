// The service's answer to a failed request, read as the cause of the library's
// error for each status it sends: a data request's error page declared JSON, and an
// upload's error page, which is read whatever its media type and reported to
// analytics. Whatever the body, the cause holds exactly the body's JSON object and
// the report stays within its length.
#include "SonbrixKit/core/api/SBUploadFailureReport.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/net/SBHTTPErrorCause.h"
#include "platform/net/URLError.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The details of a cause: those of the body when it is a JSON object, else none.
QVariantMap detailsOf(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  platform::net::URLResult result;
  result.url = QUrl(QStringLiteral("https://api.sonbrix.example/api/posts"));
  result.data = fuzzsupport::bytes(data, size);
  result.error = platform::net::urlError(platform::net::URLErrorCode::BadServerResponse, QStringLiteral("status"));
  const QVariantMap details = detailsOf(result.data);

  for (const int status : {400, 401, 404, 409, 416, 419, 422, 429, 500, 503}) {
    result.statusCode = status;
    result.contentType = "text/html";
    check(!SBHTTPErrorCause::dataErrorCause(result));
    result.contentType = "application/json; charset=utf-8";
    const std::optional<platform::foundation::Error> cause = SBHTTPErrorCause::dataErrorCause(result);
    check(cause.has_value() == !result.data.isEmpty());
    if (cause) check(cause->userInfo == details && cause->domain == result.url.toString());
    SBError::serverError(cause, status, SBRequestCredentials::withoutUserToken).description();

    const platform::foundation::Error uploadCause = SBHTTPErrorCause::uploadErrorCause(result);
    check(uploadCause.code == status && uploadCause.userInfo == details);
    const auto uploadError = SBError::serverError(uploadCause, status, SBRequestCredentials::withoutUserToken);
    check(SBUploadFailureReport::reasons(uploadError).size() <= SBUploadFailureReport::reasonsLength);
    SBUploadFailureReport::logText(uploadError);
  }
  return 0;
}
