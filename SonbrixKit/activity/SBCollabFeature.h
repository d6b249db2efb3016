#pragma once

// What the collaboration screens give the rest of the program: the collaborative
// post lists (the model factory's and the account settings' grids of liked, started
// and requested posts) and the collaboration offer sheet of a post. The application
// installs it once at start, after the feed's, before any screen shows. Main thread.
namespace SBCollabFeature {
void install();
}
