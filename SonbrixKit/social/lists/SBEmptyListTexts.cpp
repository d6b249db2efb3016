/*
 * Copies the texts, picture and reload title of a list's configuration into a placeholder view,
 * each with its fixed font size and colour.
 */
#include "SonbrixKit/social/lists/SBEmptyListTexts.h"

#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/EmptyStateView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

// Sets only appearance: the button gets a title here but no action, so the caller attaches one.
// Values are copied at call time, so a configuration changed later needs another call to show.
void sbApplyEmptyListTexts(platform::ui::EmptyStateView& view, const SBAdapterConfiguration& configuration) {
  view.titleLabel().setText(configuration.emptyDataSetTitle);
  view.titleLabel().setFont(mediumSBFeedFontWithSize(18));
  view.titleLabel().setTextColor(sbLineColorLight());
  view.descriptionLabel().setText(configuration.emptyDataSetDescription);
  view.descriptionLabel().setFont(mediumSBFeedFontWithSize(14));
  view.descriptionLabel().setTextColor(sbLineColorLight());
  // The picture passes through uprightBitmap() first, so the image view gets the bitmap and not
  // the configuration's own image object.
  view.imageView().setImage(configuration.emptyDataSetBackgroundImage.uprightBitmap());
  view.button().setTitle(configuration.emptyDataSetReloadTitle);
  view.button().titleLabel().setFont(boldSBFeedFontWithSize(14));
  view.button().setTitleColor(sbFeedBlueColor());
}
