#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

// The optional fields of the post filter request. A field without a value stays
// out of the query.
class SBSonbrixFilterBuilder {
 public:
  std::optional<bool> featured;
  std::optional<bool> collaborative;
  // Sends the request to the open-collaboration list instead of the filter.
  std::optional<bool> openCollaboration;
  std::optional<QString> profileID;
  std::optional<QString> appID;
  std::optional<qint64> categoryID;
  std::optional<qint64> size;
  std::optional<QString> tag;
  std::optional<QString> username;
  std::optional<qint64> after;

  // The query: "featured", "collaborative", "profileID", "app.id", "categoryId",
  // "size", "tag", "username" and "after", each when it has a value.
  QVariantMap build() const;
  // The same filter at the page after `cursor`.
  SBSonbrixFilterBuilder continueAfter(qint64 cursor) const;
  // The label of the posts it answers: "channel: <category>", else "hashtag: <tag>"
  // for a tag that is not empty, else the empty string.
  QString requestedFromLabel() const;
};
