#include "app/SBAppBundleImage.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"

QImage sbBundleImage(const QString& name, const QString& extension) {
  return platform::ui::imageWithContentsOfFile(platform::Bundle::main().pathForResource(name, extension));
}
