/*
 * Bundles a file URL and its MIME type into a new shared record, checking neither.
 */
#include "SonbrixKit/core/records/SBUploadContent.h"

std::shared_ptr<SBUploadContent> SBUploadContent::from(const QUrl& contentUrl, const QString& contentType) {
  return std::make_shared<SBUploadContent>(SBUploadContent{contentUrl, contentType});
}
