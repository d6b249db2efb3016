/*
 * Does the shared work of the list adapters: it watches the network, turns its state and failed
 * loads into messages, and drives the data source's refresh and next-page commands.
 * `reachabilityChanged` writes the status that `errorMessages` reads. Subclasses hand in their
 * list and callbacks, and the command subscriptions are kept in `bindings_`, so they end with the
 * adapter.
 */
#include "SonbrixKit/social/lists/SBBaseAdapter.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBListEnd.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ScrollView.h"

using platform::reactive::Signal;
using platform::ui::IndexPath;
using NetworkStatus = SBReachability::NetworkStatus;

// The status starts as not reachable until the first check reads the real one.
SBBaseAdapter::SBBaseAdapter(std::shared_ptr<SBAdapterConfiguration> configuration)
    : configuration_(std::move(configuration)), networkStatus_(int(NetworkStatus::NotReachable)) {}

// The network observer captures `this`, so the watch must end here even if the screen never
// reported its disappearance.
SBBaseAdapter::~SBBaseAdapter() { stopCheckNetworkAvailability(); }

void SBBaseAdapter::viewDidAppear() { checkNetworkAvailability(); }

void SBBaseAdapter::viewDidDisappear() { stopCheckNetworkAvailability(); }

void SBBaseAdapter::checkNetworkAvailability() {
  // Made on the first check and then kept, so a later appearance starts the same object again.
  if (!reachability_) reachability_ = SBReachability::reachabilityForInternetConnection();
  reachabilityObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBReachability::reachabilityChangedNotification, nullptr, nullptr,
      [this](const auto&) { reachabilityChanged(); });
  reachability_->startNotifer();
  // Reads the status once without waiting for a notification, so a change made while the watch was
  // off is picked up.
  reachabilityChanged();
}

void SBBaseAdapter::stopCheckNetworkAvailability() {
  reachabilityObservation_.reset();
  if (reachability_) reachability_->stopNotifer();
}

void SBBaseAdapter::reachabilityChanged() { networkStatus_.setValue(int(reachability_->currentReachabilityStatus())); }

// The first value is skipped on the network signal alone, before the merge, so a failed load that
// comes first is still reported. A subscriber who joins while offline hears nothing at first;
// reconnecting then sends an empty value, and the next loss sends the text.
Signal SBBaseAdapter::errorMessages() const {
  const Signal network = networkStatus_.signal().map([](const QVariant& status) {
    return status.toInt() == int(NetworkStatus::NotReachable)
               ? QVariant(SBCoreKitConstants::localizedString(QStringLiteral("No Internet Connection")))
               : QVariant();
  });
  const Signal failures = configuration_->dataSource()->errors().map(
      [](const QVariant& error) { return QVariant(error.value<platform::foundation::Error>().description()); });
  // The status at the moment of subscription is no news.
  return network.skip(1).merge(failures);
}

SBAdapterCellClass SBBaseAdapter::cellClassFor(const QVariant& item,
                                               const std::function<void(const SBAdapterCellClass&)>& registerWithList) {
  SBAdapterCellClass cellClass = configuration_->cellClassForViewModel(item);
  // Registration goes by reuse identifier alone, so two cell classes must not share one: the
  // second would never be registered.
  if (!registeredCellClasses_.contains(cellClass.reuseIdentifier)) {
    registeredCellClasses_.insert(cellClass.reuseIdentifier);
    registerWithList(cellClass);
  }
  return cellClass;
}

std::shared_ptr<platform::ui::RefreshControl> SBBaseAdapter::addRefreshControl(
    platform::ui::View& list, std::function<void(platform::ui::RefreshControl&)> onPull) {
  auto control = std::make_shared<platform::ui::RefreshControl>();
  control->setTintColor(sbFeedBlueColor());
  // The action is attached to this refresh control only, so the sender can be cast back to its
  // type.
  control->addAction(platform::ui::ValueChanged, [onPull = std::move(onPull)](platform::ui::Control& sender) {
    onPull(static_cast<platform::ui::RefreshControl&>(sender));
  });
  list.addSubview(control);
  return control;
}

// The value handler is left empty: a page arriving does not finish the reload, only its error or
// its completion does. The subscription lives in `bindings_`, so `finish` may use the adapter that
// passed it.
void SBBaseAdapter::reloadFromStart(std::function<void()> finish) {
  bindings_.emplace_back(configuration_->dataSource()
                             ->refreshCommand()
                             .execute()
                             .deliverOn(SBModelSchedulers::main())
                             .subscribe({{}, [finish](const platform::foundation::Error&) { finish(); }, finish}));
}

void SBBaseAdapter::loadNextPageIfScrolledPastEnd(const platform::ui::ScrollView& list) const {
  SBDataSource& dataSource = *configuration_->dataSource();
  // The result of `execute` is not used here; pages are heard through the command's own signals,
  // as in `keepLoadingWhileAtEnd`.
  if (dataSource.hasMore() && sbListShowsItsEnd(list)) dataSource.nextCommand().execute();
}

// Two subscriptions share one flag: the first notes whether the latest page brought items, the
// second acts when the command stops. A page of 30 items sets the flag, the stop clears it, and
// the next page is asked for if the end still shows. An empty page leaves it false, which ends the
// chain. `list` is captured by reference and must outlive these bindings.
void SBBaseAdapter::keepLoadingWhileAtEnd(platform::ui::ScrollView& list) {
  SBDataSource& dataSource = *configuration_->dataSource();
  const auto main = SBModelSchedulers::main();
  // The next page can only be asked for once the command has stopped executing.
  auto pageAddedItems = std::make_shared<bool>(false);
  bindings_.emplace_back(dataSource.nextCommand().executionSignals().switchToLatest().deliverOn(main).subscribeNext(
      [pageAddedItems](const QVariant& added) { *pageAddedItems = !added.value<QList<IndexPath>>().isEmpty(); }));
  bindings_.emplace_back(dataSource.nextCommand().executing().deliverOn(main).subscribeNext(
      [this, &list, pageAddedItems](const QVariant& executing) {
        // This also passes over the idle state reported before any page has come, as the flag
        // starts out false.
        if (executing.toBool() || !*pageAddedItems) return;
        *pageAddedItems = false;
        // A list not placed on screen yet has no end to stand at.
        if (list.bounds().isEmpty()) return;
        // Laid out first, so the end is measured with the new items in place; the old content size
        // could ask for a page nobody needs yet.
        list.layoutIfNeeded();
        loadNextPageIfScrolledPastEnd(list);
      }));
}

// Makes a new header on each call instead of reusing one. A header view that is not an
// `SBViewAdapterCell` is returned without its view model.
std::shared_ptr<platform::ui::View> SBBaseAdapter::makeHeader(int section) const {
  const auto& headerClass = configuration_->headerClass;
  if (!headerClass || section >= configuration_->headers.size()) return nullptr;
  auto header = headerClass->make(headerClass->reuseIdentifier);
  if (auto* adapterCell = dynamic_cast<SBViewAdapterCell*>(header.get())) {
    adapterCell->setViewModel(configuration_->headers.at(section));
  }
  return header;
}

double SBBaseAdapter::headerHeight(const QRectF& frame, int section) const {
  const auto& headerClass = configuration_->headerClass;
  // The same test as in `makeHeader`; the two must stay in step, or a header would get no height
  // or an empty band would appear.
  if (!headerClass || section >= configuration_->headers.size()) return 0;
  return headerClass->heightInFrame(frame, configuration_->headers.at(section));
}
