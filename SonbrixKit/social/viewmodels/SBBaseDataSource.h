#pragma once

#include "SonbrixKit/social/viewmodels/SBDataSource.h"

#include <QVariantList>

#include <limits>

// The list data of the array and paged sources: the items loaded so far, laid out in
// one section (or one section per item), with an optional context row first, and
// the two commands that fill them. Pages are taken on the main queue before they
// are appended, so a screen never reads items a network thread is changing.
// Made with std::make_shared; used on the main thread.
class SBBaseDataSource : public SBDataSource, public std::enable_shared_from_this<SBBaseDataSource> {
 public:
  static constexpr quint64 noLimit = std::numeric_limits<qint64>::max();

  explicit SBBaseDataSource(quint64 limit = noLimit);

  // Producers the subclasses override: one array per page.
  virtual platform::reactive::Signal next();
  virtual platform::reactive::Signal refresh();

  bool hasMore() const override;
  platform::reactive::Signal shouldRefresh() override;
  platform::reactive::Signal errors() override;
  platform::reactive::Signal shouldDeleteItem() override;
  // Removes every equal occurrence.
  void deleteItem(const QVariant& item) override;

  QVariant itemAtIndexPath(const platform::ui::IndexPath& indexPath) const override;
  std::optional<platform::ui::IndexPath> indexPathForItem(const QVariant& item) const override;
  quint64 numberOfItemsInSection(qint64 section) const override;
  quint64 numberOfSections() const override;
  bool hasData() const override;

  // The next command keeps at most `limit` items; a refresh replaces them all. A
  // refresh never runs beside a page load, whose answer would be added to the
  // refreshed items: it waits for it, and takes a first page under way as its own
  // answer instead of asking again.
  platform::reactive::Command nextCommand() override;
  platform::reactive::Command refreshCommand() override;

  std::shared_ptr<SBBaseViewModel> context() const override { return context_; }
  void setContext(std::shared_ptr<SBBaseViewModel> context) override { context_ = std::move(context); }

  bool oneItemPerSection() const { return oneItemPerSection_; }
  void setOneItemPerSection(bool on) { oneItemPerSection_ = on; }
  const QVariantList& currentData() const { return currentData_; }
  // Replaces the items shown (a reordered or emptied list).
  void setCurrentData(QVariantList data) { currentData_ = std::move(data); }
  quint64 limit() const { return limit_; }

 private:
  using Producer = std::function<platform::reactive::Signal(SBBaseDataSource&)>;
  using Taker = std::function<QVariant(SBBaseDataSource&, const QVariantList& page)>;

  // A command over `produce`'s pages, each handed to `take` on the main queue while
  // this source lives; the command's values are what `take` answers.
  platform::reactive::Command commandTaking(Producer produce, Taker take);
  platform::reactive::Signal refreshAfterPageLoad();
  std::optional<platform::ui::IndexPath> indexPathForPosition(qsizetype position) const;
  // `page` cut to the room left under the limit, appended; answers the rows added.
  QList<platform::ui::IndexPath> append(const QVariantList& page);

  bool oneItemPerSection_ = false;
  std::shared_ptr<SBBaseViewModel> context_;
  QVariantList currentData_;
  std::optional<platform::reactive::Command> nextCommand_;
  std::optional<platform::reactive::Command> refreshCommand_;
  quint64 limit_;
};
