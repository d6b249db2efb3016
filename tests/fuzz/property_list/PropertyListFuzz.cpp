// Property lists, XML or binary, as the catalogue and outside files hand them over.
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

using platform::foundation::PropertyList::fromData;
using platform::foundation::PropertyList::toXml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  if (const auto value = fromData(fuzzsupport::bytes(data, size))) fromData(toXml(*value));
  return 0;
}
