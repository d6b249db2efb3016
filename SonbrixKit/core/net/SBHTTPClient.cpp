/*
 * Runs requests on one URLSession and offers each as a signal that starts its task on
 * subscription. Data requests, uploads and downloads share transferSignal, which starts and
 * cancels tasks on the main queue. Data answers are then parsed and mapped on a serial scheduler
 * and delivered on the main one, while upload answers are parsed in the task's completion handler.
 * Transfer failures become server errors, which for data requests other than timeouts, and for
 * uploads, also carry the status code and whether a user token was sent.
 */
#include "SonbrixKit/core/net/SBHTTPClient.h"

#include "SonbrixKit/core/net/SBHTTPClientResponse.h"
#include "SonbrixKit/core/net/SBHTTPErrorCause.h"
#include "SonbrixKit/core/net/SBJSONSerialization.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSessionTask.h"

#include <QFile>

using platform::foundation::DispatchQueue;
using platform::net::URLRequest;
using platform::net::URLResult;
using platform::net::URLSession;
using platform::net::URLSessionTask;
using platform::reactive::Scheduler;
using platform::reactive::Signal;
using platform::reactive::Subscriber;
using Error = platform::foundation::Error;

namespace {

// On the main queue the work runs before this returns; from elsewhere it is only queued, so
// callers can't count on it having run.
void onMainQueue(std::function<void()> work) {
  if (DispatchQueue::main().isCurrent()) {
    work();
  } else {
    DispatchQueue::main().async(std::move(work));
  }
}

// Header names match in any case, and an empty token counts as none.
SBRequestCredentials credentialsOf(const URLRequest& request) {
  for (const auto& [name, value] : request.headers) {
    if (name.compare(SBHTTPClient::userTokenHeader, Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
      return SBRequestCredentials::userToken;
    }
  }
  return SBRequestCredentials::withoutUserToken;
}

// The value must go first: a completed signal delivers nothing more.
void deliver(const Subscriber& subscriber, const QVariant& value) {
  subscriber.sendNext(value);
  subscriber.sendCompleted();
}

// Returns none on success. The old file is removed first because QFile::rename does not overwrite
// an existing one.
std::optional<Error> replaceFile(const QString& source, const QString& destination) {
  QFile existing(destination);
  if (existing.exists() && !existing.remove()) {
    return platform::net::urlError(platform::net::URLErrorCode::CannotWriteToFile, existing.errorString());
  }
  QFile moved(source);
  if (moved.rename(destination)) return std::nullopt;
  // Read before remove(), which resets the file's error state.
  const QString reason = moved.errorString();
  moved.remove();
  return platform::net::urlError(platform::net::URLErrorCode::CannotWriteToFile, reason);
}

}  // namespace

// The client's requests share one session and one serial parsing scheduler, so a large answer
// delays the parsing of those behind it.
SBHTTPClient::SBHTTPClient(QUrl baseURL)
    : baseURL_(std::move(baseURL)),
      session_(std::make_shared<URLSession>()),
      parsing_(Scheduler::serial(QStringLiteral("co.sonbrix.http.parsing"))) {}

void SBHTTPClient::setServerTrustEvaluator(std::shared_ptr<const platform::net::ServerTrustEvaluator> evaluator) {
  session_->setServerTrustEvaluator(std::move(evaluator));
}

// Works on its own copy, so the caller's request is unchanged.
URLRequest SBHTTPClient::prepared(URLRequest request) const {
  request.timeoutSeconds = idleSeconds_;
  request.credentialHeaders << userTokenHeader;
  return request;
}

// Each subscription gets its own task and Running record. The session is captured instead of
// `this`, so a signal may outlive the client.
Signal SBHTTPClient::transferSignal(Transfer transfer) const {
  return Signal::create([session = session_, transfer](const Subscriber& subscriber) {
    // Touched on the main queue only.
    struct Running {
      // Null until the start has run, and for good when disposal came first.
      std::shared_ptr<URLSessionTask> task;
      bool cancelled = false;
    };
    const auto running = std::make_shared<Running>();
    onMainQueue([session, transfer, subscriber, running] {
      // With a subscription made on another queue and disposed on the main one, the cancel can run
      // before the queued start; the flag then keeps the task from starting.
      if (!running->cancelled) running->task = transfer(*session, subscriber);
    });
    return platform::reactive::Disposable::action([running] {
      onMainQueue([running] {
        running->cancelled = true;
        if (running->task) running->task->cancel();
      });
    });
  });
}

Signal SBHTTPClient::performRequest(URLRequest request, bool checksCredentials, Mapping mapping) const {
  request = prepared(std::move(request));
  // A request that checks credentials is reported as sent without a user token even if the header
  // is set, so a 401 means wrong input and not an ended session.
  const SBRequestCredentials credentials =
      checksCredentials ? SBRequestCredentials::withoutUserToken : credentialsOf(request);
  return transferSignal([request, credentials](URLSession& session, const Subscriber& subscriber) {
           return session.dataTask(request, {}, [credentials, subscriber](const URLResult& result) {
             // Timeouts are tested first and carry just the transport error, without status code
             // or credentials.
             if (result.error && platform::net::isTimeOut(*result.error)) {
               subscriber.sendError(SBError::serverError(*result.error));
             } else if (result.error) {
               subscriber.sendError(
                   SBError::serverError(SBHTTPErrorCause::dataErrorCause(result), result.statusCode, credentials));
             } else {
               deliver(subscriber, result.data);
             }
           });
         })
      .deliverOn(parsing_)
      .flattenMap([mapping](const QVariant& body) {
        // The deliverOn before this step puts parsing and mapping on parsing_. An empty mapping
        // leaves the parsed JSON as the result, and a parsing error skips the mapping.
        const Signal parsed = SBJSONSerialization::parseJSON(body.toByteArray());
        return mapping ? parsed.flattenMap(mapping) : parsed;
      })
      .deliverOn(Scheduler::main());
}

Signal SBHTTPClient::upload(URLRequest request, const QString& filePath,
                            std::shared_ptr<SBProgressManager> progressManager, platform::net::FileRange range) const {
  request = prepared(std::move(request));
  // Must follow prepared(), which sets the idle timeout that uploads replace with their own limit.
  request.timeoutSeconds = uploadStallSeconds_;
  request.minimumSendBytesPerSecond = uploadFloorBytesPerSecond_;
  request.sendRateWindowSeconds = uploadFloorWindowSeconds_;
  request.answerDeadlineSeconds = uploadAnswerSeconds_;
  const SBRequestCredentials credentials = credentialsOf(request);
  return transferSignal(
      [request, filePath, credentials, progressManager, range](URLSession& session, const Subscriber& subscriber) {
        const auto progress = [progressManager](const platform::net::TransferProgress& sent) {
          // The manager may be null; the upload then runs without progress reports.
          if (progressManager) progressManager->onTotalBytes(sent.bytes, sent.expected);
        };
        return session.uploadTask(
            request, filePath, progress,
            [credentials, subscriber, progressManager](const URLResult& result) {
              if (result.error) {
                subscriber.sendError(
                    SBError::serverError(SBHTTPErrorCause::uploadErrorCause(result), result.statusCode, credentials));
                return;
              }
              std::optional<Error> parsingError;
              const QVariant body = SBJSONSerialization::parsedJSON(result.data, parsingError);
              // An unreadable answer fails the upload although the transfer itself succeeded, and
              // the final progress of 1.0 is not reported.
              if (parsingError) {
                subscriber.sendError(*parsingError);
                return;
              }
              // Full progress is reported only once the answer has been parsed, and before the
              // value reaches the subscriber.
              if (progressManager) progressManager->onProgress(1.0);
              deliver(subscriber, QVariant::fromValue(std::make_shared<SBHTTPClientResponse>(result, body)));
            },
            range);
      });
}

// Gives the local file address as its value. Unlike the other two transfers, its errors carry
// neither a status code nor the kind of credentials.
Signal SBHTTPClient::download(URLRequest request, const QString& destinationPath,
                              std::shared_ptr<SBProgressManager> progressManager) const {
  request.timeoutSeconds = idleSeconds_;
  return transferSignal([request, destinationPath, progressManager](URLSession& session, const Subscriber& subscriber) {
    const auto progress = [progressManager](const platform::net::TransferProgress& received) {
      if (progressManager) progressManager->onTotalBytes(received.bytes, received.expected);
    };
    // The body lands beside the destination and replaces it only when whole.
    const QString partialPath = destinationPath + QStringLiteral(".download");
    // For the destination "a.zip" the body is written to "a.zip.download". Both lie in the same
    // directory, so the final step is a rename within it.
    return session.downloadTask(
        request, partialPath, progress, [subscriber, partialPath, destinationPath](const URLResult& result) {
          if (result.error) {
            // replaceFile has not run in this case, so a file already at the destination stays as
            // it was.
            subscriber.sendError(SBError::serverError(*result.error));
          } else if (const auto failure = replaceFile(partialPath, destinationPath)) {
            // A failed replacement uses the server error code too; the file error is found in its
            // cause.
            subscriber.sendError(SBError::shared().errorWithErrorCodeCause(SBError::serverCode, failure));
          } else {
            deliver(subscriber, QUrl::fromLocalFile(destinationPath));
          }
        });
  });
}
