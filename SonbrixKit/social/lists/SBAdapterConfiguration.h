#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/image/Image.h"

#include <QVariantList>

#include <memory>
#include <optional>

class SBDataSource;

namespace platform::ui {
class ViewController;
}

// Names the cell class of each item of a list that mixes cell classes.
class SBAdapterConfigurationDelegate {
 public:
  virtual ~SBAdapterConfigurationDelegate() = default;
  virtual SBAdapterCellClass adapterCellClassForViewModel(const QVariant& viewModel) = 0;
};

// A view model whose selection in a grid opens its post's detail screen through the
// grid's `SBAdapterSelectDetail` rather than its own select command.
class SBPostDetailItem {
 public:
  virtual ~SBPostDetailItem() = default;
};

// The screen's view model that opens a post's detail from a grid: pushed on a tap,
// or as the screen that a committed preview becomes.
class SBAdapterSelectDetail {
 public:
  virtual ~SBAdapterSelectDetail() = default;
  virtual void selectDetail(std::shared_ptr<SBDataSource> dataSource, const QVariant& detail) = 0;
  virtual std::shared_ptr<platform::ui::ViewController> commitDetail(std::shared_ptr<SBDataSource> dataSource,
                                                                     const QVariant& detail) = 0;
};

// What a list adapter shows: the data source, the cell class of each item, the
// section headers, and the texts of the empty list.
class SBAdapterConfiguration {
 public:
  // Every item is shown in a `cell`.
  SBAdapterConfiguration(std::shared_ptr<SBDataSource> dataSource, SBAdapterCellClass cell);
  // `delegate` names each item's cell class.
  SBAdapterConfiguration(std::shared_ptr<SBDataSource> dataSource,
                         std::weak_ptr<SBAdapterConfigurationDelegate> delegate);
  virtual ~SBAdapterConfiguration() = default;

  SBAdapterCellClass cellClassForViewModel(const QVariant& viewModel) const;

  const std::shared_ptr<SBDataSource>& dataSource() const { return dataSource_; }
  const std::optional<SBAdapterCellClass>& cellClass() const { return cellClass_; }

  std::optional<SBAdapterCellClass> headerClass;
  // One header view model per section.
  QVariantList headers;
  QString emptyDataSetDescription;
  QString emptyDataSetTitle;
  platform::image::Image emptyDataSetBackgroundImage;
  // With a title the empty list offers a button that reloads it.
  QString emptyDataSetReloadTitle;

 private:
  std::shared_ptr<SBDataSource> dataSource_;
  std::optional<SBAdapterCellClass> cellClass_;
  std::weak_ptr<SBAdapterConfigurationDelegate> delegate_;
};

// A grid's configuration: items per row on a phone, and who opens a post's detail.
class SBCollectionViewAdapterConfiguration : public SBAdapterConfiguration {
 public:
  using SBAdapterConfiguration::SBAdapterConfiguration;

  quint64 numberOfItemsPerRow = 3;
  std::shared_ptr<SBAdapterSelectDetail> viewModel;
};
