#pragma once

#include <Qt>

namespace platform::ui {
class ScrollView;
}

// Whether `list` shows the end of its content along `axis`, within 10 points: where
// the lists that page as they scroll ask for their next page. A desktop list stops at
// its end rather than bouncing past it, so arriving there is what counts.
bool sbListShowsItsEnd(const platform::ui::ScrollView& list, Qt::Orientation axis = Qt::Vertical);
