#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace platform::net {
class URLSessionTask;
}

namespace platform::media {

class Asset;

// A media file named by an address, whose tracks load on request: a local file is
// opened in place; an https one (plain http from the loopback interface only) is
// fetched through the shared URL session, with its trust rules, into a temporary
// file that lives as long as this object. Main thread only.
class URLAsset : public std::enable_shared_from_this<URLAsset> {
 public:
  enum class Status { Unknown, Loading, Loaded, Failed, Cancelled };
  using Completion = std::function<void()>;

  static std::shared_ptr<URLAsset> create(const QUrl& url);
  ~URLAsset();
  URLAsset(const URLAsset&) = delete;
  URLAsset& operator=(const URLAsset&) = delete;

  const QUrl& url() const { return url_; }
  Status status() const { return status_; }
  // Set when the status is Failed.
  const foundation::Error& error() const { return error_; }
  // The opened file once Loaded; null before and after a failure.
  const std::shared_ptr<Asset>& asset() const { return asset_; }

  // Loads the tracks and calls `completion` once on the main queue, never before
  // this returns, with the status Loaded or Failed; a cancelled load calls nothing.
  // A second call while loading or after the end only adds its completion.
  void loadTracksAsynchronously(Completion completion);
  // Stops a running load; its completions are dropped.
  void cancelLoading();

 private:
  explicit URLAsset(QUrl url);
  static QString createDownloadFile();
  void fetch();
  void open(const QString& path);
  void finish(Status status, const foundation::Error& error = {});

  QUrl url_;
  Status status_ = Status::Unknown;
  foundation::Error error_;
  std::shared_ptr<Asset> asset_;
  QString downloadPath_;
  std::shared_ptr<net::URLSessionTask> download_;
  std::vector<Completion> completions_;
};

}  // namespace platform::media
