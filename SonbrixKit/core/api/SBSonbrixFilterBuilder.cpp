/*
 * Turns the optional fields of a filter into query entries, a follow-up page filter and a display
 * label. The three methods read the fields without changing them, so one filter can serve several
 * requests.
 */
#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"

namespace {

template <typename T>
void insertWhenSet(QVariantMap& query, const QString& key, const std::optional<T>& value) {
  // Only a missing value is skipped: false, 0 or an empty string still enters the query.
  if (value) query.insert(key, QVariant::fromValue(*value));
}

}  // namespace

QVariantMap SBSonbrixFilterBuilder::build() const {
  QVariantMap query;
  insertWhenSet(query, QStringLiteral("featured"), featured);
  insertWhenSet(query, QStringLiteral("collaborative"), collaborative);
  insertWhenSet(query, QStringLiteral("profileID"), profileID);
  insertWhenSet(query, QStringLiteral("app.id"), appID);
  insertWhenSet(query, QStringLiteral("categoryId"), categoryID);
  insertWhenSet(query, QStringLiteral("tag"), tag);
  insertWhenSet(query, QStringLiteral("username"), username);
  insertWhenSet(query, QStringLiteral("after"), after);
  insertWhenSet(query, QStringLiteral("size"), size);
  return query;
}

SBSonbrixFilterBuilder SBSonbrixFilterBuilder::continueAfter(qint64 cursor) const {
  SBSonbrixFilterBuilder next = *this;
  next.after = cursor;
  return next;
}

QString SBSonbrixFilterBuilder::requestedFromLabel() const {
  // The category wins: category 7 with tag "duet" gives "channel: 7", and category 0 still counts
  // as set.
  if (categoryID) return QStringLiteral("channel: %1").arg(*categoryID);
  if (tag && !tag->isEmpty()) return QStringLiteral("hashtag: %1").arg(*tag);
  return QStringLiteral("");
}
