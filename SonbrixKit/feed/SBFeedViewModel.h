#pragma once

#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/Subject.h"

class SBDataSource;
class SBDetailFeedViewModel;
class SBFeedModel;

// Every scrolling feed: pages of a feed model become pages of post view models
// (and of the rows other folders make for their own records), a chosen post opens
// as a detail feed over the same list, and a deleted post leaves the list. Items are
// std::shared_ptr<SBBaseViewModel>. Made with `create`; main thread.
class SBFeedViewModel : public SBNavigateableBaseViewModel,
                        public SBAsyncModel,
                        public SBFeedPostViewModelDelegate,
                        public SBAdapterSelectDetail {
 public:
  // A row for a record that is not a post; none leaves the record out. Installed by
  // the folders whose records feeds mix in (joinable collaborations).
  using RowMaker = std::function<std::shared_ptr<SBBaseViewModel>(const std::shared_ptr<SBBaseModel>& record,
                                                                  const std::shared_ptr<SBViewManager>& viewManager)>;
  static void installRowMaker(RowMaker maker);

  SBFeedViewModel(std::shared_ptr<SBFeedModel> model, std::shared_ptr<SBViewManager> viewManager);
  // Titled with the feed model's name, followed as it changes.
  static std::shared_ptr<SBFeedViewModel> create(std::shared_ptr<SBFeedModel> model,
                                                 std::shared_ptr<SBViewManager> viewManager);
  // Titled once with `title`.
  static std::shared_ptr<SBFeedViewModel> create(std::shared_ptr<SBFeedModel> model,
                                                 std::shared_ptr<SBViewManager> viewManager, const QString& title);

  std::shared_ptr<SBFeedModel> feedModel() const;
  bool presentAsCollectionView() const { return presentAsCollectionView_; }
  void setPresentAsCollectionView(bool grid) { presentAsCollectionView_ = grid; }

  platform::reactive::Signal next() override;
  platform::reactive::Signal refresh() override;
  bool hasMore() const override;
  platform::reactive::Signal shouldRefresh() override;
  // Each deleted post's view model; a feed of one post closes its screen as well.
  platform::reactive::Signal itemDeleted() override;
  void postWasDeleted(const std::shared_ptr<SBFeedPostViewModel>& viewModel) override;

  // One page of model items as rows, in order, leaving out what makes no row.
  QVariantList map(const QVariantList& page);
  std::shared_ptr<SBDetailFeedViewModel> createDetailViewModel(std::shared_ptr<SBDataSource> datasource,
                                                               const std::shared_ptr<SBBaseViewModel>& detail);
  void selectDetail(std::shared_ptr<SBDataSource> datasource, const std::shared_ptr<SBBaseViewModel>& detail);
  void selectDetail(std::shared_ptr<SBDataSource> datasource, const QVariant& detail) override;
  // The detail feed's screen, for a preview the user commits.
  std::shared_ptr<platform::ui::ViewController> commitDetail(std::shared_ptr<SBDataSource> datasource,
                                                             const QVariant& detail) override;
  // Pushes this feed.
  std::optional<platform::reactive::Signal> selectSignal() override;

 protected:
  // Follows the feed model's name as the title.
  void followModelName();

 private:
  bool presentAsCollectionView_ = false;
  platform::reactive::Subject deleted_;
  platform::reactive::Disposable nameBinding_;
};
