#pragma once

#include "SonbrixKit/core/SBError.h"
#include "SonbrixKit/core/SBProgressManager.h"
#include "platform/net/ServerTrust.h"
#include "platform/net/URLSession.h"
#include "platform/reactive/Signal.h"

#include <QUrl>

#include <memory>

// The service library's HTTP transport. Each request is a cold signal: nothing is
// sent until it is subscribed, each subscription sends it again, and disposing of
// the subscription cancels the transfer on the wire. Results, failures and progress
// arrive on the main queue. Non-2xx answers become errors of the SBError domain.
class SBHTTPClient {
 public:
  // The header of the signed-in user's token. Only a request that carried it can end
  // the user's session with a 401; like "Authorization", it never follows a redirect
  // to another host or to plain http.
  static inline const QByteArray userTokenHeader = QByteArrayLiteral("X-Sonbrix-Token");
  static constexpr double requestTimeoutSeconds = 600;

  explicit SBHTTPClient(QUrl baseURL = {});

  const QUrl& baseURL() const { return baseURL_; }
  // Judges the servers of the hosts it evaluates before any request reaches them.
  void setServerTrustEvaluator(std::shared_ptr<const platform::net::ServerTrustEvaluator> evaluator);

  // Sends the parsed JSON body (none for an empty one) once. A transport failure is
  // code 1 with the failure as cause; a status outside 2xx maps by SBError, with the
  // body as cause when it is JSON; a body that is not JSON is code 5.
  platform::reactive::Signal performRequest(platform::net::URLRequest request) const;
  // Streams the body from `range` of `filePath`; sends one
  // std::shared_ptr<SBHTTPClientResponse>. A status outside 2xx maps by SBError with
  // a cause of domain "com.sonbrix" whose code is the status.
  platform::reactive::Signal upload(platform::net::URLRequest request, const QString& filePath,
                                    std::shared_ptr<SBProgressManager> progressManager = nullptr,
                                    platform::net::FileRange range = {}) const;
  // Sends the destination's file URL once the whole body is there. A failure, a
  // status outside 2xx among them, leaves an earlier file at the destination as it
  // was; a time-out is code 8, anything else code 1.
  platform::reactive::Signal download(platform::net::URLRequest request, const QString& destinationPath,
                                      std::shared_ptr<SBProgressManager> progressManager = nullptr) const;

 private:
  using Transfer = std::function<std::shared_ptr<platform::net::URLSessionTask>(
      platform::net::URLSession& session, const platform::reactive::Subscriber& subscriber)>;
  // A signal that starts `transfer` on the main queue when subscribed and cancels it
  // when disposed.
  platform::reactive::Signal transferSignal(Transfer transfer) const;
  static platform::net::URLRequest prepared(platform::net::URLRequest request);

  QUrl baseURL_;
  std::shared_ptr<platform::net::URLSession> session_;
};
