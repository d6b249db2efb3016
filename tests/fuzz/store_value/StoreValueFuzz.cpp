// The typed encoding of dictionary and array attributes, as a store file holds it.
#include "platform/store/ValueCoding.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <cstdlib>

namespace ValueCoding = platform::store::ValueCoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  const auto value = ValueCoding::decode(fuzzsupport::bytes(data, size));
  // Whatever the decoding gives back is a value the encoding keeps.
  if (value && !ValueCoding::encode(*value)) std::abort();
  return 0;
}
