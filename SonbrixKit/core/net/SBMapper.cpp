/*
 * Hands a parsed body to the stored function; a missing function becomes an error signal, since
 * calling it would throw.
 */
#include "SonbrixKit/core/net/SBMapper.h"

std::shared_ptr<const SBMapper> SBMapper::mapWith(MappingFunction function) {
  return std::make_shared<const SBMapper>(std::move(function));
}

platform::reactive::Signal SBMapper::map(const QVariant& json) const {
  if (!mappingFunction_) return platform::reactive::Signal::error(SBError::mapperError());
  return mappingFunction_(json);
}
