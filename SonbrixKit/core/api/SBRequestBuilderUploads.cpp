// The catalogue's upload requests: bare PUTs whose body the upload task streams
// from a file.
#include "SonbrixKit/core/api/SBRequestBuilder.h"

#include "SonbrixKit/core/foundation/SBFilePart.h"

#include <QFileInfo>

using platform::net::URLRequest;

namespace {
// Ten minutes. The other overloads and buildRequestFromPart all end in the five-argument overload,
// so this applies to each upload.
constexpr double uploadTimeoutSeconds = 600;
}  // namespace

// Writes the address, method, timeout and headers, and attaches no body. An empty accept or range
// leaves its header out instead of sending it blank.
URLRequest SBRequestBuilder::buildRequestFromFile(const QUrl& file, const QString& contentType, const QString& accept,
                                                  const QUrl& uploadTo, const QString& range) const {
  Q_UNUSED(file);
  URLRequest request(uploadTo);
  request.method = "PUT";
  request.timeoutSeconds = uploadTimeoutSeconds;
  request.headers.append({"Content-Type", contentType.toUtf8()});
  if (!accept.isEmpty()) request.headers.append({"Accept", accept.toUtf8()});
  if (!range.isEmpty()) request.headers.append({"Content-Range", range.toUtf8()});
  return request;
}

// Names the whole file as one range. The end is inclusive: 1000 bytes give "bytes 0-999/1000".
URLRequest SBRequestBuilder::buildRequestFromFile(const QUrl& file, const QString& contentType, const QString& accept,
                                                  const QUrl& uploadTo) const {
  // Read when the request is built, so the file must keep its size until it is sent. A missing
  // file has size 0 and gets no range either.
  const qint64 length = QFileInfo(file.toLocalFile()).size();
  // An empty file has no byte range to name.
  const QString range = length > 0 ? QStringLiteral("bytes 0-%1/%2").arg(length - 1).arg(length) : QString();
  return buildRequestFromFile(file, contentType, accept, uploadTo, range);
}

URLRequest SBRequestBuilder::buildRequestFromFile(const QUrl& file, const QString& contentType,
                                                  const QUrl& uploadTo) const {
  return buildRequestFromFile(file, contentType, QString(), uploadTo);
}

// endLocation is exclusive, hence the minus one: a part from 500 to 1000 of a 1200-byte file gives
// "bytes 500-999/1200". The total is the whole file's size, not the part's.
URLRequest SBRequestBuilder::buildRequestFromPart(const SBFilePart& part, const QString& contentType,
                                                  const QString& accept, const QUrl& uploadTo) const {
  const qint64 total = QFileInfo(part.originalFile().toLocalFile()).size();
  const QString range =
      QStringLiteral("bytes %1-%2/%3").arg(part.startLocation()).arg(part.endLocation() - 1).arg(total);
  return buildRequestFromFile(part.originalFile(), contentType, accept, uploadTo, range);
}
