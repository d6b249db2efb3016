#pragma once

#include "platform/reactive/Disposable.h"
#include "platform/reactive/Signal.h"

#include <QString>

#include <memory>

class SBNotificationBarView;

// Shows `bar` with `message` and a spinner while `busy` (booleans, repeats ignored)
// says so, and hides it after; changes reach the bar on the main thread.
[[nodiscard]] platform::reactive::Disposable showNotificationBarWhile(const std::shared_ptr<SBNotificationBarView>& bar,
                                                                      const platform::reactive::Signal& busy,
                                                                      const QString& message);
