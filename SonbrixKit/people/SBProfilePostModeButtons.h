#pragma once

#include <optional>

namespace platform::ui {
class Button;
}

// The All and Collab buttons over a profile's posts. A tap on the one not chosen
// chooses it (bold) and unchooses the other; the mode it chose (0 all, 1 collab), or
// none when the tap changed nothing.
std::optional<int> sbChoosePostMode(platform::ui::Button& tapped, platform::ui::Button& all,
                                    platform::ui::Button& collab);
