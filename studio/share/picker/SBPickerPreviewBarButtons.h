#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <functional>

// The bar of a full-screen preview before import: a close button on the left and a
// bold upper-cased "Use" on the right; `previewing` (the preview of a long press)
// leaves the bar empty. The title is upper-cased too.
void sbPickerPreviewSetBarButtons(platform::ui::ViewController& preview, const QString& title, bool previewing,
                                  std::function<void()> close, std::function<void()> use);
