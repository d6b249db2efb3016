#pragma once

#include <QtGlobal>

namespace platform::ui::ViewChanges {

// Each change to a view or layer that can alter what a window shows (its place, look,
// contents, subviews or layout) is counted here, so a window host draws again only
// after one. Main thread.
void note();
quint64 count();

}  // namespace platform::ui::ViewChanges
