#pragma once

// Whether the program runs as a tablet: the key window's idiom; a phone without one.
bool SBTabletIdiom();
