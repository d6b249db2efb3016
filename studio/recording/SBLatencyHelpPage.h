#pragma once

namespace platform::ui {
class ViewController;
}

// Presents the help-centre article on audio latency from `presenter`, in a black
// navigation bar, as a form sheet on a tablet and over the full screen elsewhere.
void sbPresentLatencyHelpPage(platform::ui::ViewController& presenter);
