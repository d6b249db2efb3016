#include "platform/media/URLAsset.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace platform::media {

std::shared_ptr<URLAsset> URLAsset::create(const QUrl& url) { return std::shared_ptr<URLAsset>(new URLAsset(url)); }

URLAsset::URLAsset(QUrl url) : url_(std::move(url)) {}

URLAsset::~URLAsset() {
  if (download_) download_->cancel();
  // A player still reading the file keeps its open handle; the name goes now.
  if (!downloadPath_.isEmpty()) QFile::remove(downloadPath_);
}

void URLAsset::loadTracksAsynchronously(Completion completion) {
  if (completion) completions_.push_back(std::move(completion));
  if (status_ == Status::Loading) return;
  if (status_ == Status::Loaded || status_ == Status::Failed) {
    finish(status_, error_);
    return;
  }
  status_ = Status::Loading;
  if (url_.isLocalFile()) {
    // Asynchronous like a fetch, so callers meet one order of events.
    foundation::DispatchQueue::main().async([weak = weak_from_this()] {
      if (const auto self = weak.lock(); self && self->status_ == Status::Loading) self->open(self->url_.toLocalFile());
    });
    return;
  }
  fetch();
}

// A new owner-only file under a name nobody can foresee, in the user's private
// temporary folder: nothing planted there, a link least of all, is written through,
// and nobody else reads what is played. Its path; empty when none can be made.
QString URLAsset::createDownloadFile() {
  const QString folder = foundation::StandardPaths::temporary();
  if (folder.isEmpty()) return {};
  QTemporaryFile file(QDir(folder).filePath(QStringLiteral("asset-XXXXXX")));
  if (!file.open()) return {};
  file.setAutoRemove(false);
  return file.fileName();
}

void URLAsset::fetch() {
  if (!net::URLSession::isPermittedURL(url_)) {
    finish(Status::Failed, mediaError(MediaErrorCode::CannotOpen,
                                      QStringLiteral("Not a permitted address: %1").arg(url_.toDisplayString())));
    return;
  }
  downloadPath_ = createDownloadFile();
  if (downloadPath_.isEmpty()) {
    finish(Status::Failed,
           mediaError(MediaErrorCode::CannotOpen,
                      QStringLiteral("Cannot make a private file to download %1 into.").arg(url_.toDisplayString())));
    return;
  }
  download_ = net::URLSession::shared().downloadTask(url_, downloadPath_, {},
                                                     [weak = weak_from_this()](const net::URLResult& result) {
                                                       const auto self = weak.lock();
                                                       if (!self) return;
                                                       self->download_.reset();
                                                       if (result.error) {
                                                         self->finish(Status::Failed, *result.error);
                                                         return;
                                                       }
                                                       self->open(self->downloadPath_);
                                                     });
}

void URLAsset::open(const QString& path) {
  foundation::Error error;
  asset_ = Asset::open(path, &error);
  // A fetched body may have ended early without saying so; a local file may still be
  // growing under a writer, and is judged by whoever reads it.
  const bool fetched = path == downloadPath_;
  if (fetched && asset_ && !asset_->holdsAllItsSamples()) {
    asset_.reset();
    error = mediaError(MediaErrorCode::CannotOpen,
                       QStringLiteral("The media file at %1 is cut short.").arg(url_.toDisplayString()));
  }
  if (asset_) {
    finish(Status::Loaded);
    return;
  }
  // A fetched body that is not the whole media is of no use to anyone.
  if (fetched) QFile::remove(std::exchange(downloadPath_, QString()));
  finish(Status::Failed, error);
}

void URLAsset::finish(Status status, const foundation::Error& error) {
  status_ = status;
  error_ = error;
  auto completions = std::move(completions_);
  completions_.clear();
  if (completions.empty()) return;
  foundation::DispatchQueue::main().async([weak = weak_from_this(), completions = std::move(completions)] {
    const auto self = weak.lock();
    if (!self || self->status_ == Status::Cancelled) return;
    for (const auto& completion : completions) completion();
  });
}

void URLAsset::cancelLoading() {
  if (status_ != Status::Loading) return;
  if (download_) download_->cancel();
  download_.reset();
  completions_.clear();
  status_ = Status::Cancelled;
}

}  // namespace platform::media
