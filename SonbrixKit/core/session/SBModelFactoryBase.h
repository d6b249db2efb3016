#pragma once

// The model factory of a session model, as core knows it: the social layer's model
// factory derives from it and is made for each session model by the maker the
// application installs (SBSessionModel::setModelFactoryMaker).
class SBModelFactoryBase {
 public:
  virtual ~SBModelFactoryBase() = default;
};
