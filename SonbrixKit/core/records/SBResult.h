#pragma once

#include "platform/mapping/JsonMap.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

// The service's answer to the creation of a post: where the post lives. Its kinds
// add the pre-signed addresses the post's files are uploaded to, and only they are
// mapped from an answer.
class SBResult {
 public:
  virtual ~SBResult() = default;

  // The post's public web page.
  const QUrl& pageUrl() const { return pageUrl_; }
  void setPageUrl(const QUrl& url) { pageUrl_ = url; }
  // The post's description resource on the service.
  const QUrl& descriptionUrl() const { return descriptionUrl_; }
  void setDescriptionUrl(const QUrl& url) { descriptionUrl_ = url; }
  // The new post's id: the last path component of the description URL.
  QString videoId() const;

 protected:
  // The page and description of every kind's answer, under "page.url" and
  // "description.url".
  static const platform::mapping::JsonMap<SBResult>& locationMap();

 private:
  QUrl pageUrl_;
  QUrl descriptionUrl_;
};

Q_DECLARE_METATYPE(std::shared_ptr<SBResult>)
