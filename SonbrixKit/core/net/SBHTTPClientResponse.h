#pragma once

#include "platform/net/URLSession.h"

#include <QVariant>

// The answer to an upload: the HTTP response and its parsed JSON body (none for an
// empty body).
class SBHTTPClientResponse {
 public:
  SBHTTPClientResponse(platform::net::URLResult httpResponse, QVariant responseObject)
      : httpResponse_(std::move(httpResponse)), responseObject_(std::move(responseObject)) {}

  const platform::net::URLResult& httpResponse() const { return httpResponse_; }
  const QVariant& responseObject() const { return responseObject_; }

 private:
  platform::net::URLResult httpResponse_;
  QVariant responseObject_;
};
