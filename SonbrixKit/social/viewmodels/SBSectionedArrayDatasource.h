#pragma once

#include "SonbrixKit/social/viewmodels/SBDataSource.h"

#include <QList>
#include <QVariantList>

// A fixed list in sections (each section an array of items), such as a settings
// screen's rows. It neither pages nor refreshes nor deletes; its next command
// answers the index path of every item, section by section.
class SBSectionedArrayDatasource : public SBDataSource {
 public:
  explicit SBSectionedArrayDatasource(QList<QVariantList> data);

  bool hasMore() const override { return false; }
  platform::reactive::Signal shouldRefresh() override { return platform::reactive::Signal::empty(); }
  platform::reactive::Signal errors() override { return platform::reactive::Signal::empty(); }
  platform::reactive::Signal shouldDeleteItem() override { return platform::reactive::Signal::empty(); }
  void deleteItem(const QVariant&) override {}
  void deleteItemAtIndexPath(const platform::ui::IndexPath&) {}

  QVariant itemAtIndexPath(const platform::ui::IndexPath& indexPath) const override;
  std::optional<platform::ui::IndexPath> indexPathForItem(const QVariant&) const override { return std::nullopt; }
  quint64 numberOfItemsInSection(qint64 section) const override { return data_.at(section).size(); }
  quint64 numberOfSections() const override { return data_.size(); }
  bool hasData() const override { return true; }

  platform::reactive::Command nextCommand() override { return nextCommand_; }
  platform::reactive::Command refreshCommand() override { return refreshCommand_; }

  // Kept but not shown.
  std::shared_ptr<SBBaseViewModel> context() const override { return context_; }
  void setContext(std::shared_ptr<SBBaseViewModel> context) override { context_ = std::move(context); }

  const QList<QVariantList>& data() const { return data_; }

 private:
  QList<QVariantList> data_;
  std::shared_ptr<SBBaseViewModel> context_;
  platform::reactive::Command nextCommand_;
  platform::reactive::Command refreshCommand_;
};
