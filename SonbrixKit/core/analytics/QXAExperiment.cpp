/*
 * Maps an experiment's two texts to keys of the same names, through one map built on first use;
 * QXAConfiguration reads its experiments list as records of this type.
 */
#include "SonbrixKit/core/analytics/QXAExperiment.h"

using platform::mapping::property;

const platform::mapping::JsonMap<QXAExperiment>& QXAExperiment::jsonMap() {
  static const platform::mapping::JsonMap<QXAExperiment> map(platform::mapping::NullValues::Omit,
                                                             {
                                                                 property("name", &QXAExperiment::name),
                                                                 property("treatment", &QXAExperiment::treatment),
                                                             });
  return map;
}
