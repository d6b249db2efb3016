#pragma once

class SBAdapterConfiguration;

namespace platform::ui {
class EmptyStateView;
}

// Fills an empty list's placeholder from its configuration, in the feed's fonts and colours.
void sbApplyEmptyListTexts(platform::ui::EmptyStateView& view, const SBAdapterConfiguration& configuration);
