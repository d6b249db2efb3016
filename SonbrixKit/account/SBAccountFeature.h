#pragma once

// Installs what the account screens give the rest of the library: the
// authentication model that social actions ask for when they need a registered
// user, and the screens of the account view models. Called once by the program at
// start, on the main thread.
namespace SBAccountFeature {
void install();
}
