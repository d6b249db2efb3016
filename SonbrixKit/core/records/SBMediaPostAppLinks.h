#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>

#include <optional>

// How to open or make a post in the app that created it (the "ios" object).
class SBMediaPostAppLinks {
 public:
  QString name;
  QUrl iconURL;
  std::optional<qint64> itunesAppId;
  QUrl openURL;
  QUrl makeURL;
  QUrl downloadUrlItunes;
  bool collaborationEnabled = false;  // "ios.collabV1"

  // The stored scheme, else the scheme of `makeURL`.
  QString schema() const { return schema_.isEmpty() ? makeURL.scheme() : schema_; }
  void setSchema(QString schema) { schema_ = std::move(schema); }

  static const platform::mapping::JsonMap<SBMediaPostAppLinks>& jsonMap();

 private:
  QString schema_;
};
