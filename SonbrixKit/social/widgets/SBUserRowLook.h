#pragma once

#include <QUrl>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui
class SBImageViewLoading;

// How the people rows show a user: the name in the medium feed font at 14 points in
// the dark text colour, and the picture as a 32-point circle filled keeping its
// aspect, with "FeedProfile.png" while it loads, when it fails and when the user has
// none. Main thread.
namespace SBUserRowLook {
// A circle `side` points across, filled keeping the picture's aspect.
void cutToCircle(platform::ui::ImageView& picture, double side = 32);
// The name's font and colour and the picture's circle.
void style(platform::ui::Label& name, platform::ui::ImageView& picture);
void showPicture(SBImageViewLoading& loading, platform::ui::ImageView& picture, const QUrl& url);
}  // namespace SBUserRowLook
