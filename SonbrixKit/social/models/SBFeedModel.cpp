/*
 * Turns pages of post records into item models and keeps track of the cursor. `next` and `refresh`
 * pick a loader, the loader calls a subclass's batch method, and `itemsOf` stores the page's
 * cursor and converts its records.
 */
#include "SonbrixKit/social/models/SBFeedModel.h"

#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"

using platform::reactive::Signal;

SBFeedModel::SBFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name)
    : SBBaseModel(std::move(sessionModel)), name_(name) {}

Signal SBFeedModel::next() {
  // The choice is made on subscription. A stored cursor of 0 counts as present, so it leads to
  // `loadMore`; `hasMore` is what tells a caller that the list has ended.
  return Signal::defer([self = shared_from_this()] { return self->after_ ? self->loadMore() : self->loadInitial(); });
}

Signal SBFeedModel::refresh() {
  return Signal::defer([self = shared_from_this()] {
    self->after_.reset();
    return self->loadInitial();
  });
}

Signal SBFeedModel::loadInitial() { return itemsOf(loadFirstBatch()); }

Signal SBFeedModel::loadMore() {
  return itemsOf(loadNextBatch(after_.value_or(0)).subscribeOn(SBModelSchedulers::background()));
}

Signal SBFeedModel::itemsOf(const Signal& pages) {
  return pages.deliverOn(SBModelSchedulers::main()).map([self = shared_from_this()](const QVariant& value) {
    const auto page = value.value<std::shared_ptr<SBPagination>>();
    // A value that holds no page gives an empty array and leaves the cursor alone.
    if (!page) return QVariant(QVariantList());
    self->setAfter(page->after);
    return QVariant(self->convertPagination(*page));
  });
}

QVariantList SBFeedModel::convertPagination(const SBPagination& page) {
  QVariantList items;
  for (const QVariant& record : page.data) {
    // A record that holds no post is skipped, so a page can give fewer items than it has records.
    if (const auto post = record.value<std::shared_ptr<SBMediaPost>>()) {
      items << QVariant::fromValue<std::shared_ptr<SBBaseModel>>(
          std::make_shared<SBFeedPostModel>(post, sessionModel(), canManageContent()));
    }
  }
  return items;
}

Signal SBFeedModel::loadNextBatch(qint64) { return Signal::empty(); }
Signal SBFeedModel::loadFirstBatch() { return Signal::empty(); }
