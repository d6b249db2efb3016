/*
 * Turns the records of a feed model into row view models and carries what happens to a row back
 * out. Pages from both next and refresh pass through map, which builds post rows itself and leaves
 * other records to the installed row maker. Each post row gets this feed as its delegate, so a
 * deletion arrives in postWasDeleted and leaves through itemDeleted. Choosing a row builds a
 * detail feed over the same model, which the view manager pushes or commits. The feed must be
 * owned by a shared pointer, because its methods take weak or shared pointers to itself.
 */
#include "SonbrixKit/feed/SBFeedViewModel.h"

#include "SonbrixKit/feed/SBDetailFeedViewModel.h"
#include "SonbrixKit/feed/SBHookSlot.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::reactive::Signal;

namespace {
// A local static is built on first use, so a maker can be installed during program start-up
// whatever order the files are initialised in.
SBHookSlot<SBFeedViewModel::RowMaker>& otherRowMaker() {
  static SBHookSlot<SBFeedViewModel::RowMaker> slot;
  return slot;
}
}  // namespace

void SBFeedViewModel::installRowMaker(RowMaker maker) { otherRowMaker().install(std::move(maker)); }

SBFeedViewModel::SBFeedViewModel(std::shared_ptr<SBFeedModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)) {}

// The name is followed only after make_shared returns, because weak_from_this yields nothing
// inside the constructor.
std::shared_ptr<SBFeedViewModel> SBFeedViewModel::create(std::shared_ptr<SBFeedModel> model,
                                                         std::shared_ptr<SBViewManager> viewManager) {
  auto feed = std::make_shared<SBFeedViewModel>(std::move(model), std::move(viewManager));
  feed->followModelName();
  return feed;
}

std::shared_ptr<SBFeedViewModel> SBFeedViewModel::create(std::shared_ptr<SBFeedModel> model,
                                                         std::shared_ptr<SBViewManager> viewManager,
                                                         const QString& title) {
  auto feed = std::make_shared<SBFeedViewModel>(std::move(model), std::move(viewManager));
  feed->setTitle(title);
  return feed;
}

// The feed owns this binding, so the handler holds the feed weakly; a strong pointer could keep
// the feed alive through its own member.
void SBFeedViewModel::followModelName() {
  nameBinding_ = feedModel()->nameSignal().subscribeNext([weak = weak_from_this()](const QVariant& name) {
    if (const auto self = std::static_pointer_cast<SBFeedViewModel>(weak.lock())) self->setTitle(name.toString());
  });
}

// The unchecked cast relies on the constructor, which accepts nothing but an SBFeedModel.
std::shared_ptr<SBFeedModel> SBFeedViewModel::feedModel() const {
  return std::static_pointer_cast<SBFeedModel>(model());
}

// Keeps the page's order but not its length: a post, another record and a post give two rows when
// no row maker is installed.
QVariantList SBFeedViewModel::map(const QVariantList& page) {
  // Read once per page, so a maker installed later takes effect from the next page mapped.
  const RowMaker otherRows = otherRowMaker().get();
  const auto feed = feedModel();
  const auto self = std::static_pointer_cast<SBFeedViewModel>(shared_from_this());
  QVariantList viewModels;
  for (const QVariant& item : page) {
    const auto record = item.value<std::shared_ptr<SBBaseModel>>();
    std::shared_ptr<SBBaseViewModel> row;
    // Posts are tried first, so the row maker is never handed one.
    if (const auto post = std::dynamic_pointer_cast<SBFeedPostModel>(record)) {
      auto postRow = SBFeedPostViewModel::create(post, viewManager(), feed->shouldAutoPlay(), feed->canFollowUsers());
      postRow->setDelegate(std::static_pointer_cast<SBFeedPostViewModelDelegate>(self));
      postRow->setTrackingViewController(trackingViewController());
      row = std::move(postRow);
    } else if (record && otherRows) {
      row = otherRows(record, viewManager());
    }
    // Wrapped as a pointer to the base class, because a QVariant is read back by its exact type
    // and the readers ask for SBBaseViewModel.
    if (row) viewModels << QVariant::fromValue(row);
  }
  return viewModels;
}

// A page that arrives after the feed is freed becomes an empty list.
Signal SBFeedViewModel::next() {
  const auto self = std::static_pointer_cast<SBFeedViewModel>(shared_from_this());
  return feedModel()->next().map([weak = std::weak_ptr(self)](const QVariant& page) {
    const auto feed = weak.lock();
    return feed ? QVariant(feed->map(page.toList())) : QVariant(QVariantList());
  });
}

Signal SBFeedViewModel::refresh() {
  const auto self = std::static_pointer_cast<SBFeedViewModel>(shared_from_this());
  return feedModel()->refresh().map([weak = std::weak_ptr(self)](const QVariant& page) {
    const auto feed = weak.lock();
    return feed ? QVariant(feed->map(page.toList())) : QVariant(QVariantList());
  });
}

bool SBFeedViewModel::hasMore() const { return feedModel()->hasMore(); }

Signal SBFeedViewModel::shouldRefresh() { return feedModel()->shouldRefresh(); }

// Whether this is a feed of one post is settled when the signal is requested. The pop is a side
// effect of the returned signal, so it happens only while someone is subscribed, and once per
// subscription.
Signal SBFeedViewModel::itemDeleted() {
  const bool singlePost = std::dynamic_pointer_cast<SBSinglePostModel>(model()) != nullptr;
  return deleted_.signal().doNext([singlePost, manager = viewManager()](const QVariant&) {
    if (singlePost && manager) manager->pop();
  });
}

void SBFeedViewModel::postWasDeleted(const std::shared_ptr<SBFeedPostViewModel>& viewModel) {
  // Cast to the base pointer so that the value has the same type as the items map puts in the
  // list.
  deleted_.sendNext(QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel)));
}

// Builds the detail feed without showing it; selectDetail pushes it and commitDetail hands it to
// the view manager's commit.
std::shared_ptr<SBDetailFeedViewModel> SBFeedViewModel::createDetailViewModel(
    std::shared_ptr<SBDataSource> datasource, const std::shared_ptr<SBBaseViewModel>& detail) {
  auto detailFeed = std::make_shared<SBDetailFeedViewModel>(feedModel(), viewManager());
  detailFeed->followModelName();
  const auto navigateable = std::dynamic_pointer_cast<SBNavigateableBaseViewModel>(detail);
  // The chosen row's title only fills in for a missing name: with an empty model name and a row
  // titled Sunset the screen reads Sunset, until the model sends a name.
  if (detailFeed->title().isEmpty() && navigateable) detailFeed->setTitle(navigateable->title());
  detailFeed->setDatasource(std::move(datasource));
  detailFeed->setDetailViewModel(detail);
  if (const auto post = std::dynamic_pointer_cast<SBFeedPostViewModel>(detail))
    post->mediaViewModel()->setAutoPlay(true);
  return detailFeed;
}

void SBFeedViewModel::selectDetail(std::shared_ptr<SBDataSource> datasource,
                                   const std::shared_ptr<SBBaseViewModel>& detail) {
  viewManager()->pushViewModel(createDetailViewModel(std::move(datasource), detail));
}

void SBFeedViewModel::selectDetail(std::shared_ptr<SBDataSource> datasource, const QVariant& detail) {
  selectDetail(std::move(datasource), detail.value<std::shared_ptr<SBBaseViewModel>>());
}

std::shared_ptr<platform::ui::ViewController> SBFeedViewModel::commitDetail(std::shared_ptr<SBDataSource> datasource,
                                                                            const QVariant& detail) {
  return viewManager()->commit(
      createDetailViewModel(std::move(datasource), detail.value<std::shared_ptr<SBBaseViewModel>>()));
}

// Deferred, so nothing is pushed until someone subscribes, and each subscription pushes again. The
// signal completes without a value.
std::optional<Signal> SBFeedViewModel::selectSignal() {
  const auto self = std::static_pointer_cast<SBFeedViewModel>(shared_from_this());
  return Signal::defer([weak = std::weak_ptr(self)] {
    if (const auto feed = weak.lock()) feed->viewManager()->pushViewModel(feed);
    return Signal::empty();
  });
}
