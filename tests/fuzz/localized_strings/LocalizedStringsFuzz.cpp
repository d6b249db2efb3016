// Localised strings files, as translators deliver them.
#include "platform/foundation/StringsFile.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  platform::foundation::StringsFile::parse(fuzzsupport::bytes(data, size));
  return 0;
}
