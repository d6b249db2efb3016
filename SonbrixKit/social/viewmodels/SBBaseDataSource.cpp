/*
 * Turns the pages of `next` and `refresh` into rows for an adapter. Both commands come from
 * `commandTaking`, which brings each page to the main queue before `currentData_` is touched: a
 * next page is appended and answered as index paths, a refresh replaces the items and answers
 * them. The counts, `itemAtIndexPath` and `indexPathForPosition` all derive the layout from the
 * same items, section flag and context row, so a change to one must be matched in the others.
 */
#include "SonbrixKit/social/viewmodels/SBBaseDataSource.h"

#include "SonbrixKit/social/models/SBModelSchedulers.h"

#include <algorithm>

using platform::reactive::Command;
using platform::reactive::Signal;
using platform::ui::IndexPath;

SBBaseDataSource::SBBaseDataSource(quint64 limit) : limit_(limit) {}

Signal SBBaseDataSource::next() { return Signal::empty(); }
Signal SBBaseDataSource::refresh() { return Signal::empty(); }
bool SBBaseDataSource::hasMore() const { return false; }
Signal SBBaseDataSource::shouldRefresh() { return Signal::empty(); }
Signal SBBaseDataSource::shouldDeleteItem() { return Signal::empty(); }

Signal SBBaseDataSource::errors() { return nextCommand().errors().merge(refreshCommand().errors()); }

void SBBaseDataSource::deleteItem(const QVariant& item) { currentData_.removeAll(item); }

quint64 SBBaseDataSource::numberOfSections() const { return oneItemPerSection_ ? currentData_.size() : 1; }

quint64 SBBaseDataSource::numberOfItemsInSection(qint64 section) const {
  const quint64 items = oneItemPerSection_ ? 1 : currentData_.size();
  return items + (section == 0 && context_ ? 1 : 0);
}

QVariant SBBaseDataSource::itemAtIndexPath(const IndexPath& indexPath) const {
  if (indexPath.section == 0 && indexPath.row == 0 && context_) return QVariant::fromValue(context_);
  if (oneItemPerSection_) return currentData_.at(indexPath.section);
  // The context row pushes the items down by one: with a context, row 3 is item 2.
  return currentData_.at(indexPath.row - (context_ ? 1 : 0));
}

std::optional<IndexPath> SBBaseDataSource::indexPathForItem(const QVariant& item) const {
  return indexPathForPosition(currentData_.indexOf(item));
}

std::optional<IndexPath> SBBaseDataSource::indexPathForPosition(qsizetype position) const {
  // A negative position is what `indexOf` gives for an item not in the list.
  if (position < 0) return std::nullopt;
  const int index = static_cast<int>(position);
  const int shift = context_ ? 1 : 0;
  if (!oneItemPerSection_) return IndexPath{0, index + shift};
  // Only section 0 holds the context row, so with a context item 0 is at {0, 1} but item 2 at {2,
  // 0}.
  return index == 0 ? IndexPath{0, shift} : IndexPath{index, 0};
}

bool SBBaseDataSource::hasData() const { return !currentData_.isEmpty(); }

QList<IndexPath> SBBaseDataSource::append(const QVariantList& page) {
  // Signed, because a refresh does not apply the limit and can leave more items than it allows:
  // limit 10 with 12 items gives -2, and nothing is taken. With 8 items, a page of 5 gives its
  // first 2.
  const qint64 room = static_cast<qint64>(limit_) - currentData_.size();
  const qsizetype taken = room <= 0 ? 0 : std::min<qint64>(page.size(), room);
  currentData_.append(page.first(taken));
  QList<IndexPath> added;
  for (qsizetype position = currentData_.size() - taken; position < currentData_.size(); ++position) {
    added << *indexPathForPosition(position);
  }
  return added;
}

Command SBBaseDataSource::commandTaking(Producer produce, Taker take) {
  // The source stores this command, so a strong capture would be a cycle that keeps both alive.
  // The pointer is locked again for each page, as the source may go while the page is loading.
  return Command([weak = weak_from_this(), produce, take](const QVariant&) {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    return produce(*self).deliverOn(SBModelSchedulers::main()).map([weak, take](const QVariant& page) {
      const auto source = weak.lock();
      return source ? take(*source, page.toList()) : QVariant();
    });
  });
}

Command SBBaseDataSource::nextCommand() {
  // Made on first use because `weak_from_this()` is still empty in the constructor.
  if (!nextCommand_) {
    nextCommand_ = commandTaking(&SBBaseDataSource::next, [](SBBaseDataSource& source, const QVariantList& page) {
      return QVariant::fromValue(source.append(page));
    });
  }
  return *nextCommand_;
}

Signal SBBaseDataSource::refreshAfterPageLoad() {
  const Command pageLoad = nextCommand();
  if (!pageLoad.isExecuting()) return refresh();
  // Read before the wait: the page under way fills the list, so afterwards a first page could not
  // be told from a later one.
  const bool firstPage = currentData_.isEmpty();
  return pageLoad.executing()
      .filter([](const QVariant& executing) { return !executing.toBool(); })
      .take(1)
      .flattenMap([weak = weak_from_this(), firstPage](const QVariant&) {
        const auto self = weak.lock();
        if (!self) return Signal::empty();
        return firstPage ? Signal::value(self->currentData_) : self->refresh();
      });
}

Command SBBaseDataSource::refreshCommand() {
  if (!refreshCommand_) {
    refreshCommand_ =
        commandTaking(&SBBaseDataSource::refreshAfterPageLoad, [](SBBaseDataSource& source, const QVariantList& page) {
          source.currentData_ = page;
          return QVariant(page);
        });
  }
  return *refreshCommand_;
}
