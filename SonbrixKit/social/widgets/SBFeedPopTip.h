#pragma once

#include <memory>

namespace platform::ui {
class PopTipView;
}

// A new tip in the library's look: white bold text in a blue bubble that appears
// over 0.7 s and goes at a tap on it.
std::shared_ptr<platform::ui::PopTipView> sbFeedPopTip();
