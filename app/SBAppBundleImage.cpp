/*
 * Loads a picture from the program's main bundle and returns its plain bitmap.
 */
#include "app/SBAppBundleImage.h"

#include "platform/foundation/Bundle.h"
#include "platform/image/Image.h"

QImage sbBundleImage(const QString& name, const QString& extension) {
  return platform::Image::fromFile(platform::Bundle::main().pathForResource(name, extension)).bitmap();
}
