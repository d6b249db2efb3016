#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/ObservableProperty.h"

#include <QString>
#include <QVariantList>

#include <optional>

class SBPagination;

// The base of every cursor-paged list of posts. It hides the service's "after"
// cursor behind `next` and `refresh` and hands back item models (each a QVariant of
// std::shared_ptr<SBBaseModel>, by default one SBFeedPostModel per post) rather than
// records. A subclass says how to fetch the first page and the page after a cursor.
//
// Pages are taken on the main queue: the cursor, `hasMore` and the items a screen
// appends change there only. A next-page load starts on a background scheduler. A
// failed load leaves the cursor as it was. Made with std::make_shared; main thread.
class SBFeedModel : public SBBaseModel, public SBAsyncModel, public std::enable_shared_from_this<SBFeedModel> {
 public:
  SBFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name);

  // The list's title; observable, screens follow its changes.
  QString name() const { return name_.get<QString>(); }
  void setName(const QString& name) { name_.setValue(name); }
  platform::reactive::Signal nameSignal() const { return name_.signal(); }

  // The cursor of the last page received; none before the first page and after a
  // refresh starts. A last page's cursor of 0 is kept as 0.
  std::optional<qint64> after() const { return after_; }
  // True exactly when the cursor is present and not 0.
  bool hasMore() const override { return after_.value_or(0) != 0; }
  void setAfter(std::optional<qint64> after) { after_ = after; }
  // The next `next` starts again from the first page.
  void forceFullReload() { after_.reset(); }

  // Deferred: the first page without a cursor, else the page after it. Sends one array.
  platform::reactive::Signal next() override;
  // Deferred: clears the cursor and loads the first page.
  platform::reactive::Signal refresh() override;
  platform::reactive::Signal loadInitial();
  platform::reactive::Signal loadMore();

  // One item per record of the page, in order.
  virtual QVariantList convertPagination(const SBPagination& page);
  // Whether the list manages its posts' content (tagging music, hiding a
  // collaboration); handed to every post model it makes.
  virtual bool canManageContent() const { return false; }
  // Signals of std::shared_ptr<SBPagination>; the base's complete without a page.
  virtual platform::reactive::Signal loadNextBatch(qint64 after);
  virtual platform::reactive::Signal loadFirstBatch();
  virtual bool shouldAutoPlay() const { return false; }
  virtual bool canFollowUsers() const { return true; }

 private:
  // `pages` taken on the main queue: each sets the cursor and becomes items.
  platform::reactive::Signal itemsOf(const platform::reactive::Signal& pages);

  platform::reactive::ObservableProperty name_;
  std::optional<qint64> after_;
};
