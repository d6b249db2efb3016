#pragma once

#include "platform/reactive/Command.h"
#include "platform/reactive/Signal.h"
#include "platform/ui/lists/IndexPath.h"

#include <QVariant>

#include <memory>
#include <optional>

class SBBaseViewModel;

// What a table or collection adapter asks of a list: its items by index path, the
// commands that load the next page (values: QList<IndexPath> of the rows added) and
// reload from the start, and signals asking it to refresh or to drop an item. Items
// are QVariants holding view models. Used on the main thread.
class SBDataSource {
 public:
  virtual ~SBDataSource() = default;

  virtual bool hasMore() const = 0;
  virtual platform::reactive::Signal shouldRefresh() = 0;
  // The failures of the next and refresh commands, as error values.
  virtual platform::reactive::Signal errors() = 0;
  virtual platform::reactive::Signal shouldDeleteItem() = 0;
  virtual void deleteItem(const QVariant& item) = 0;

  // Only places within the reported counts may be asked for.
  virtual QVariant itemAtIndexPath(const platform::ui::IndexPath& indexPath) const = 0;
  virtual std::optional<platform::ui::IndexPath> indexPathForItem(const QVariant& item) const = 0;
  virtual quint64 numberOfItemsInSection(qint64 section) const = 0;
  virtual quint64 numberOfSections() const = 0;
  virtual bool hasData() const = 0;

  virtual platform::reactive::Command nextCommand() = 0;
  virtual platform::reactive::Command refreshCommand() = 0;

  // An extra view model shown as the first item of section 0; null for none.
  virtual std::shared_ptr<SBBaseViewModel> context() const = 0;
  virtual void setContext(std::shared_ptr<SBBaseViewModel> context) = 0;
};

Q_DECLARE_METATYPE(QList<platform::ui::IndexPath>)
