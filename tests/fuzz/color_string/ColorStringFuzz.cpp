// Colour strings, as stored in projects and settings.
#include "studio/common/SBAppColorExtensions.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  const auto color = sbColorFromString(QString::fromUtf8(fuzzsupport::bytes(data, size)));
  sbColorFromString(sbStringFromColor(color));
  return 0;
}
