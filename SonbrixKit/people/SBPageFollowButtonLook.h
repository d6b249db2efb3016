#pragma once

namespace platform::ui {
class Button;
}

// The large follow button of a page given to one artist or one post: white with a red
// border, red "Follow" and the add picture; green "Following" with its tick once
// followed. Main thread.
void sbStylePageFollowButton(platform::ui::Button& button);
void sbShowPageFollowState(platform::ui::Button& button, bool following);
