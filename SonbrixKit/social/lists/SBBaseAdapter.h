#pragma once

#include "SonbrixKit/core/foundation/SBReachability.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/reactive/Signal.h"

#include <QRectF>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class SBAdapterConfiguration;
class SBBaseAdapter;
struct SBAdapterCellClass;

namespace platform::ui {
class RefreshControl;
class ScrollView;
class View;
}  // namespace platform::ui

class SBBaseAdapterDelegate {
 public:
  virtual ~SBBaseAdapterDelegate() = default;
  virtual void adapterDidScroll(SBBaseAdapter&) {}
};

// What the table and grid adapters share: their configuration, the network watch
// between the screen's appearance and disappearance, and the messages the screen
// shows about the list. Main thread only.
class SBBaseAdapter {
 public:
  explicit SBBaseAdapter(std::shared_ptr<SBAdapterConfiguration> configuration);
  virtual ~SBBaseAdapter();
  SBBaseAdapter(const SBBaseAdapter&) = delete;
  SBBaseAdapter& operator=(const SBBaseAdapter&) = delete;

  virtual void viewDidAppear();
  virtual void viewDidDisappear();
  virtual void willRotate() {}

  // Texts to show, and none to clear the message: "No Internet Connection" while
  // the connection is down, and the description of each failed load.
  platform::reactive::Signal errorMessages() const;
  void checkNetworkAvailability();
  void stopCheckNetworkAvailability();

  const std::shared_ptr<SBAdapterConfiguration>& configuration() const { return configuration_; }
  SBReachability::NetworkStatus currentNetworkStatus() const {
    return SBReachability::NetworkStatus(networkStatus_.get<int>());
  }
  std::weak_ptr<SBBaseAdapterDelegate> adapterDelegate;

 protected:
  // A refresh control in the feed's blue at the top of `list`; a user's pull runs `onPull`.
  std::shared_ptr<platform::ui::RefreshControl> addRefreshControl(
      platform::ui::View& list, std::function<void(platform::ui::RefreshControl&)> onPull);
  // Runs the list's refresh command; `finish` runs on the main queue once it has ended,
  // after a failure too.
  void reloadFromStart(std::function<void()> finish);
  // The configuration's cell class for `item`, handed to `registerWithList` the first
  // time it is met.
  SBAdapterCellClass cellClassFor(const QVariant& item,
                                  const std::function<void(const SBAdapterCellClass&)>& registerWithList);
  // The configuration's header of `section`, filled with its view model; null without
  // a header class or a header for the section.
  std::shared_ptr<platform::ui::View> makeHeader(int section) const;
  // That header's height within `frame`; 0 without one.
  double headerHeight(const QRectF& frame, int section) const;
  // Asks for the next page, when the list has more, once a scroll has come within 10
  // points of the end of the content.
  void loadNextPageIfScrolledPastEnd(const platform::ui::ScrollView& list) const;
  // After each page that added items, asks for the next one while `list` still stands
  // at its end: a first page too short to fill the window, or a scroll to the end that
  // came while the page was loading, would otherwise never load more.
  void keepLoadingWhileAtEnd(platform::ui::ScrollView& list);

 private:
  void reachabilityChanged();

  std::shared_ptr<SBAdapterConfiguration> configuration_;
  std::unique_ptr<SBReachability> reachability_;
  platform::foundation::Observation reachabilityObservation_;
  platform::reactive::ObservableProperty networkStatus_;
  QSet<QString> registeredCellClasses_;

 protected:
  // The list's subscriptions, ended with the adapter.
  std::vector<platform::reactive::ScopedDisposable> bindings_;
  // The refresh under way, whose answer must not reach an adapter already gone.
  platform::reactive::ScopedDisposable refreshing_;
};
