#pragma once

#include "tests/support/LocalHttpServer.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace sonbrixtest {

// The stand-in's storage: keeps every PUT body the server receives the way the
// service would put the parts of an upload together, writing it into one file per
// path at the offset its "Content-Range" names (at 0 without one); a body from
// byte 0 starts the file anew. A body whose
// length differs from its range, or a range whose total differs from the earlier
// parts', is noted as a problem. Bodies never stay in memory.
class ReceivedUploads {
 public:
  ReceivedUploads(testsupport::LocalHttpServer& server, QString folder);
  ~ReceivedUploads();
  ReceivedUploads(const ReceivedUploads&) = delete;
  ReceivedUploads& operator=(const ReceivedUploads&) = delete;

  // The "Content-Range" texts received for `path`, in order of arrival.
  QStringList ranges(const QString& path) const;
  QStringList problems() const;
  // Whether what arrived for `path` is byte for byte the file at `original`.
  bool holdsCopyOf(const QString& path, const QString& original) const;

 private:
  // The body under way for one path.
  struct Arriving {
    qint64 length = 0;
    std::shared_ptr<QFile> file;
  };

  void receive(const testsupport::LocalHttpServer::Request& request, qint64 offset, const QByteArray& piece);
  // Opens the stored file where the body's range begins; false after noting a problem.
  bool begin(const testsupport::LocalHttpServer::Request& request);
  QString storedFile(const QString& path) const;

  testsupport::LocalHttpServer& server_;
  const QString folder_;
  mutable std::mutex mutex_;
  QHash<QString, QStringList> ranges_;
  QHash<QString, qint64> totals_;
  QStringList problems_;
  QHash<QString, Arriving> arriving_;
};

}  // namespace sonbrixtest
