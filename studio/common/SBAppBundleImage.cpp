/*
 * Finds an image file in the app's main bundle and loads it as a bitmap.
 */
#include "studio/common/SBAppBundleImage.h"

#include "platform/foundation/Bundle.h"
#include "platform/image/Image.h"

QImage sbBundleImage(const QString& name, const QString& extension) {
  return platform::image::Image::fromFile(platform::foundation::Bundle::main().pathForResource(name, extension))
      .bitmap();
}
