#pragma once

#include <QUrl>

namespace platform::ui {
class ViewController;
}

// Presents a help page from `presenter` in the in-app browser titled "HELP CENTER", in
// a black navigation bar, as a form sheet on a tablet and over the full screen elsewhere.
void sbPresentHelpPage(platform::ui::ViewController& presenter, const QUrl& page);
