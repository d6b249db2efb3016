#pragma once

#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/net/SBProgressManager.h"
#include "platform/net/ServerTrustEvaluator.h"
#include "platform/net/URLSession.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"

#include <QUrl>

#include <memory>

// The service library's HTTP transport. Each request is a cold signal: nothing is
// sent until it is subscribed, each subscription sends it again, and disposing of
// the subscription cancels the transfer on the wire. Results, failures and progress
// arrive on the main queue; answers are parsed on a queue of the client's own. Non-2xx
// answers become errors of the SBError domain.
class SBHTTPClient {
 public:
  // The header of the signed-in user's token. Only a request that carried it can end
  // the user's session with a 401; like "Authorization", it never follows a redirect
  // to another host or to plain http.
  static inline const QByteArray userTokenHeader = QByteArrayLiteral("X-Sonbrix-Token");
  // How long a request or a download may go without a byte moving before it fails
  // as timed out; the request's deadline still bounds the whole transfer.
  static constexpr double defaultIdleSeconds = 60;
  // How long an upload may go without a byte moving before its try ends; the
  // request's deadline still bounds the whole transfer.
  static constexpr double defaultUploadStallSeconds = 60;
  // The slowest an upload's body may be sent, judged over each window: a try that
  // trickles below it ends as a stalled one does.
  static constexpr double defaultUploadFloorBytesPerSecond = 1024;
  static constexpr double defaultUploadFloorWindowSeconds = 60;
  // How long an upload's answer may take once its body is sent, however steadily it
  // trickles in: the answer is a few hundred bytes.
  static constexpr double defaultUploadAnswerSeconds = 60;

  explicit SBHTTPClient(QUrl baseURL = {});

  const QUrl& baseURL() const { return baseURL_; }
  // Pins the servers of the hosts it evaluates; a refused server receives no request.
  void setServerTrustEvaluator(std::shared_ptr<const platform::net::ServerTrustEvaluator> evaluator);
  void setIdleSeconds(double seconds) { idleSeconds_ = seconds; }
  void setUploadStallSeconds(double seconds) { uploadStallSeconds_ = seconds; }
  void setUploadFloor(double bytesPerSecond, double windowSeconds) {
    uploadFloorBytesPerSecond_ = bytesPerSecond;
    uploadFloorWindowSeconds_ = windowSeconds;
  }
  void setUploadAnswerSeconds(double seconds) { uploadAnswerSeconds_ = seconds; }

  // Turns a parsed JSON body into what a request delivers.
  using Mapping = std::function<platform::reactive::Signal(const QVariant& json)>;

  // Sends the parsed JSON body (none for an empty one) once, or what `mapping` makes
  // of it; both run off the main thread, however large the body. A time-out is told
  // as its kind by SBError (code 8 when nothing moved), any other transport failure
  // is code 1, with the failure as cause; a status outside 2xx maps by SBError, with
  // the body as cause when it is JSON; a body that is not JSON is code 5. A request that `checksCredentials`
  // (SBEndpoint) takes a 401 as wrong credentials whatever token it carries.
  platform::reactive::Signal performRequest(platform::net::URLRequest request, bool checksCredentials = false,
                                            Mapping mapping = {}) const;
  // Streams the body from `range` of `filePath`; sends one
  // std::shared_ptr<SBHTTPClientResponse>. A status outside 2xx maps by SBError with
  // a cause of domain "com.sonbrix" whose code is the status.
  platform::reactive::Signal upload(platform::net::URLRequest request, const QString& filePath,
                                    std::shared_ptr<SBProgressManager> progressManager = nullptr,
                                    platform::net::FileRange range = {}) const;
  // Sends the destination's file URL once the whole body is there. A failure, a
  // status outside 2xx among them, leaves an earlier file at the destination as it
  // was; a time-out is told as its kind by SBError, anything else is code 1.
  platform::reactive::Signal download(platform::net::URLRequest request, const QString& destinationPath,
                                      std::shared_ptr<SBProgressManager> progressManager = nullptr) const;

 private:
  using Transfer = std::function<std::shared_ptr<platform::net::URLSessionTask>(
      platform::net::URLSession& session, const platform::reactive::Subscriber& subscriber)>;
  // A signal that starts `transfer` on the main queue when subscribed and cancels it
  // when disposed.
  platform::reactive::Signal transferSignal(Transfer transfer) const;
  platform::net::URLRequest prepared(platform::net::URLRequest request) const;

  QUrl baseURL_;
  std::shared_ptr<platform::net::URLSession> session_;
  std::shared_ptr<platform::reactive::Scheduler> parsing_;
  double idleSeconds_ = defaultIdleSeconds;
  double uploadStallSeconds_ = defaultUploadStallSeconds;
  double uploadFloorBytesPerSecond_ = defaultUploadFloorBytesPerSecond;
  double uploadFloorWindowSeconds_ = defaultUploadFloorWindowSeconds;
  double uploadAnswerSeconds_ = defaultUploadAnswerSeconds;
};
