/*
 * Feeds JSON descriptions to the object model's parser. Descriptions it must refuse have to yield
 * no model and a filled error, and a valid one has to yield entities whose attributes,
 * relationships and delete rules can be looked up by name.
 */
#include "platform/store/ObjectModel.h"

#include <gtest/gtest.h>

using platform::store::ObjectModel;

TEST(ObjectModelTest, RejectsModelsTheStoreCannotKeep) {
  // Each row breaks one rule, and its label is printed when an expectation fails. In "no inverse",
  // A.bs names the inverse "a", but B declares no relationship at all. In "many-to-many" both
  // inverses exist, yet each side is toMany.
  const struct {
    const char* why;
    const char* json;
  } cases[] = {
      {"not json", "{"},
      {"bad entity name", R"({"entities":[{"name":"1x"}]})"},
      {"reserved prefix", R"({"entities":[{"name":"A","attributes":[{"name":"Z_PK","type":"integer"}]}]})"},
      {"unknown type", R"({"entities":[{"name":"A","attributes":[{"name":"a","type":"colour"}]}]})"},
      {"repeated name",
       R"({"entities":[{"name":"A","attributes":[{"name":"a","type":"string"},{"name":"a","type":"string"}]}]})"},
      {"no inverse",
       R"({"entities":[{"name":"A","relationships":[{"name":"bs","destination":"B","inverse":"a","toMany":true}]},{"name":"B"}]})"},
      {"many-to-many",
       R"({"entities":[{"name":"A","relationships":[{"name":"bs","destination":"B","inverse":"as","toMany":true}]},
                          {"name":"B","relationships":[{"name":"as","destination":"A","inverse":"bs","toMany":true}]}]})"},
      {"bad delete rule",
       R"({"entities":[{"name":"A","relationships":[{"name":"b","destination":"A","inverse":"b","deleteRule":"deny"}]}]})"},
  };
  for (const auto& c : cases) {
    platform::foundation::Error error;
    EXPECT_EQ(ObjectModel::fromJson(c.json, &error), nullptr) << c.why;
    EXPECT_FALSE(error.description().isEmpty()) << c.why;
  }
}

TEST(ObjectModelTest, ReadsEntitiesAttributesAndRelationships) {
  platform::foundation::Error error;
  const auto model = ObjectModel::fromJson(R"({"name":"M","entities":[
      {"name":"Project","attributes":[{"name":"title","type":"string"},{"name":"meta","type":"dictionary"}],
       "relationships":[{"name":"clips","destination":"Clip","inverse":"project","toMany":true,"ordered":true,"deleteRule":"cascade"}]},
      {"name":"Clip","relationships":[{"name":"project","destination":"Project","inverse":"clips"}]}]})",
                                           &error);
  // The lookups below dereference the model, so a failed parse has to stop the test here and show
  // the parser's message.
  ASSERT_NE(model, nullptr) << error.description().toStdString();
  EXPECT_EQ(model->name(), "M");
  const auto* project = model->entity("Project");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->attribute("meta")->type, platform::store::AttributeType::Dictionary);
  const auto* clips = project->relationship("clips");
  EXPECT_TRUE(clips->toMany && clips->ordered);
  EXPECT_EQ(clips->deleteRule, platform::store::DeleteRule::Cascade);
  // Clip.project states no deleteRule in the JSON, so Nullify here is the parser's default.
  EXPECT_EQ(model->entity("Clip")->relationship("project")->deleteRule, platform::store::DeleteRule::Nullify);
}
