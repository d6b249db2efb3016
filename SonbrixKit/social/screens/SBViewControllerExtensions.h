#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/Signal.h"
#include "platform/ui/controllers/ViewController.h"

#include <QString>

#include <memory>

// Alerts and modal presentation as signals for the service library's screens. The
// presenting screen is held weakly: once it is gone a subscription only completes.
// The work runs on the main thread whatever thread subscribes.

// An alert with `title`, `message` and one "OK" button, presented animated when
// subscribed; the button sends true and completes. It never fails.
platform::reactive::Signal sb_presentMessage(const std::weak_ptr<platform::ui::ViewController>& presenter,
                                             const QString& message, const QString& title);
// The error's description under the title "Error", presented at once.
void sb_presentError(const std::weak_ptr<platform::ui::ViewController>& presenter,
                     const platform::foundation::Error& error);
// Presents `screen` when subscribed and completes once it is shown.
platform::reactive::Signal sb_signalPresentViewController(const std::weak_ptr<platform::ui::ViewController>& presenter,
                                                          std::shared_ptr<platform::ui::ViewController> screen,
                                                          bool animated);
// Dismisses what the presenter presents when subscribed and completes once it is gone.
platform::reactive::Signal sb_signalDismissViewController(const std::weak_ptr<platform::ui::ViewController>& presenter,
                                                          bool animated);
