/*
 * Holds a list's setup and picks the cell class of each item, either one fixed class or the
 * delegate's answer. Each constructor fills just one of these two sources.
 */
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

SBAdapterConfiguration::SBAdapterConfiguration(std::shared_ptr<SBDataSource> dataSource, SBAdapterCellClass cell)
    : emptyDataSetTitle(SBCoreKitConstants::localizedString(QStringLiteral("No items available"))),
      dataSource_(std::move(dataSource)),
      cellClass_(std::move(cell)) {}

SBAdapterConfiguration::SBAdapterConfiguration(std::shared_ptr<SBDataSource> dataSource,
                                               std::weak_ptr<SBAdapterConfigurationDelegate> delegate)
    : emptyDataSetTitle(SBCoreKitConstants::localizedString(QStringLiteral("No items available"))),
      dataSource_(std::move(dataSource)),
      delegate_(std::move(delegate)) {}

// The delegate is held weakly: once it is gone, and without a fixed class, the result is a
// default-constructed cell class.
SBAdapterCellClass SBAdapterConfiguration::cellClassForViewModel(const QVariant& viewModel) const {
  if (cellClass_) return *cellClass_;
  const auto delegate = delegate_.lock();
  return delegate ? delegate->adapterCellClassForViewModel(viewModel) : SBAdapterCellClass{};
}
