/*
 * Checks that a base model hands out the registry and model factory of the session model it was
 * built with, and nothing at all when it is the empty model.
 */
#include "SonbrixKit/social/models/SBBaseModel.h"

#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSessionModel.h"

#include <gtest/gtest.h>

namespace {
struct FactoryUnderTest : SBModelFactoryBase {};
}  // namespace

TEST(BaseModelTest, CarriesTheSessionModelsRegistryAndFactoryOrNothingWhenEmpty) {
  SBSessionModel::setModelFactoryMaker([](SBSessionModel&) { return std::make_shared<FactoryUnderTest>(); });
  const auto registry = std::make_shared<SBRegistry>();
  const auto sessionModel = SBSessionModel::create(registry);
  // The maker is shared by the whole process, so it is cleared at once; the checks below use the
  // factory the session model already holds.
  SBSessionModel::setModelFactoryMaker({});

  const SBBaseModel model(sessionModel);
  EXPECT_EQ(model.sessionModel(), sessionModel);
  EXPECT_EQ(model.registry(), registry);
  EXPECT_EQ(model.session(), nullptr) << "this registry belongs to no session";
  ASSERT_TRUE(model.modelFactory<FactoryUnderTest>());
  EXPECT_EQ(model.modelFactory<FactoryUnderTest>(), sessionModel->modelFactory());

  const auto empty = SBBaseModel::EMPTY();
  EXPECT_FALSE(empty->sessionModel() || empty->registry() || empty->session() ||
               empty->modelFactory<SBModelFactoryBase>());
}
