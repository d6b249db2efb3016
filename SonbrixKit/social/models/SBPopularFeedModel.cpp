/*
 * Builds the first page by loading featured posts, then popular ones, and merging the two; later
 * pages come from the stored request with the featured posts removed. The first page may replace
 * `request_` and sets `featuredIds_`, and later pages read both, so it has to arrive before the
 * next one is asked for. The mutex is held just for those reads and writes, not while a request
 * runs.
 */
#include "SonbrixKit/social/models/SBPopularFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/models/SBModelServices.h"

#include <algorithm>

using platform::reactive::Signal;

namespace {

// A value that holds no page becomes an empty page, so callers can dereference the result.
std::shared_ptr<SBPagination> pageOf(const QVariant& value) {
  const auto page = value.value<std::shared_ptr<SBPagination>>();
  return page ? page : SBPagination::empty();
}

QString postIdOf(const QVariant& record) {
  const auto post = record.value<std::shared_ptr<SBMediaPost>>();
  return post ? post->id : QString();
}

}  // namespace

// The base class is initialised first, so it copies the hashtag for the list's name before
// `hashtag_` takes it by move. The body therefore reads `hashtag_` and not the parameter.
SBPopularFeedModel::SBPopularFeedModel(std::shared_ptr<SBSessionModel> sessionModel, std::optional<QString> hashtag)
    : SBFeedModel(std::move(sessionModel), hashtag.value_or(QString())),
      hashtag_(std::move(hashtag)),
      request_(SBSonbrixManagerRequest::empty()) {
  if (const auto manager = SBModelServices::sonbrixManager(*this)) {
    request_ = manager->popularPosts(hashtag_, !SBModelServices::singleAppMode(*this));
  }
}

QSet<QString> SBPopularFeedModel::featuredIds() const {
  std::lock_guard lock(mutex_);
  return featuredIds_;
}

SBSonbrixManagerRequest SBPopularFeedModel::request() const {
  std::lock_guard lock(mutex_);
  return request_;
}

Signal SBPopularFeedModel::loadFirstBatch() {
  auto self = std::static_pointer_cast<SBPopularFeedModel>(shared_from_this());
  return featuredPart().flattenMap([self](const QVariant& featured) {
    return self->popularFirstPage().map(
        [self, featured](const QVariant& popular) { return self->merge(*pageOf(featured), *pageOf(popular)); });
  });
}

Signal SBPopularFeedModel::loadNextBatch(qint64 after) {
  auto self = std::static_pointer_cast<SBPopularFeedModel>(shared_from_this());
  return request().nextAfter(after).map([self](const QVariant& page) { return self->withoutFeatured(*pageOf(page)); });
}

Signal SBPopularFeedModel::featuredPart() const {
  const Signal nothing = Signal::value(QVariant::fromValue(SBPagination::empty()));
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (hashtag_ || !manager) return nothing;
  // The error is replaced by an empty page because `loadFirstBatch` needs a value here before it
  // goes on to the popular posts.
  return manager->featuredPosts().next().catchTo(nothing);
}

Signal SBPopularFeedModel::popularFirstPage() {
  auto self = std::static_pointer_cast<SBPopularFeedModel>(shared_from_this());
  return request().next().flattenMap([self](const QVariant& page) {
    const auto manager = SBModelServices::sonbrixManager(*self);
    if (!pageOf(page)->data.isEmpty() || !manager) return Signal::value(page);
    const SBSonbrixManagerRequest allApps = manager->popularPosts(self->hashtag_, false);
    {
      std::lock_guard lock(self->mutex_);
      // Stored before its first page is requested, so that later cursors are used with the list
      // they came from.
      self->request_ = allApps;
    }
    return allApps.next();
  });
}

QVariant SBPopularFeedModel::merge(const SBPagination& featured, const SBPagination& popular) {
  const qint64 wanted = SBModelServices::settings(*this).numberOfPostsToFeature();
  // `first` needs a count from 0 to the list's size: a setting of 5 with 3 featured posts shows 3,
  // and a negative setting shows none.
  const QVariantList shown = featured.data.first(std::clamp<qint64>(wanted, 0, featured.data.size()));
  QSet<QString> ids;
  for (const QVariant& record : shown) {
    // Empty ids stay out of the set; otherwise one featured record without an id would hide the
    // popular records without one.
    if (const QString id = postIdOf(record); !id.isEmpty()) ids.insert(id);
  }
  {
    std::lock_guard lock(mutex_);
    featuredIds_ = ids;
  }
  // Copied from the popular page, since paging goes on from that list. With A and B featured and
  // B, C, D popular, the merged data is A, B, C, D.
  auto merged = std::make_shared<SBPagination>(popular);
  merged->data = shown;
  for (const QVariant& record : popular.data) {
    if (!ids.contains(postIdOf(record))) merged->data << record;
  }
  return QVariant::fromValue(merged);
}

QVariant SBPopularFeedModel::withoutFeatured(const SBPagination& page) const {
  const QSet<QString> ids = featuredIds();
  // The filter works on a copy and leaves the received page unchanged. The result can be shorter
  // than a full page, or even empty.
  auto filtered = std::make_shared<SBPagination>(page);
  filtered->data.removeIf([&ids](const QVariant& record) { return ids.contains(postIdOf(record)); });
  return QVariant::fromValue(filtered);
}
