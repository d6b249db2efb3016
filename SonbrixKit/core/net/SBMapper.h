#pragma once

#include "SonbrixKit/core/net/SBDataMapper.h"
#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>

// Turns a parsed response body into a signal of the request's result.
class SBMapper {
 public:
  using MappingFunction = std::function<platform::reactive::Signal(const QVariant& json)>;

  // A mapper of one record of type R (see SBDataMapper).
  template <typename R>
  static std::shared_ptr<const SBMapper> mapModel() {
    return mapWith(&SBDataMapper::signalModel<R>);
  }
  static std::shared_ptr<const SBMapper> mapWith(MappingFunction function);

  explicit SBMapper(MappingFunction function = {}) : mappingFunction_(std::move(function)) {}

  // The function's signal; without one, a signal that fails with the mapper error (code 13).
  platform::reactive::Signal map(const QVariant& json) const;

 private:
  MappingFunction mappingFunction_;
};
