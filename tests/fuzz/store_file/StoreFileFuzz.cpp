// A project's store file, as a damaged disk or an imported project may bring it.
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/StoreCoordinator.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <QFile>

using namespace platform::store;

namespace {
// Between them the two entities cover nine attribute types and one relationship seen from both
// ends. The names clips, project and name are used again as literals in the reading loops below,
// so they must change together.
const char* const model = R"({"name":"Fuzz","entities":[
  {"name":"Project","attributes":[
     {"name":"title","type":"string"},{"name":"count","type":"integer"},{"name":"ratio","type":"float"},
     {"name":"length","type":"double"},{"name":"posted","type":"boolean"},{"name":"created","type":"date"},
     {"name":"blob","type":"data"},{"name":"meta","type":"dictionary"},{"name":"ids","type":"array"}],
   "relationships":[{"name":"clips","destination":"Clip","inverse":"project","toMany":true,"ordered":true,"deleteRule":"cascade"}]},
  {"name":"Clip","attributes":[{"name":"name","type":"string"}],
   "relationships":[{"name":"project","destination":"Project","inverse":"clips"}]}]})";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& environment = fuzzsupport::FuzzEnvironment::shared();
  static const auto objectModel = ObjectModel::fromJson(model, nullptr);
  const QString path = environment.scratchFolder() + QStringLiteral("/fuzz.sqlite");
  // Every input reuses one path, and SQLite would apply a leftover write-ahead log or rollback
  // journal to the next database put there. Removing them first makes the result depend on this
  // input's bytes alone.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
  environment.writeFile(QStringLiteral("fuzz.sqlite"), fuzzsupport::bytes(data, size));

  auto coordinator = std::make_shared<StoreCoordinator>(objectModel);
  ObjectContext context(coordinator);
  // A refused store is an ordinary outcome for damaged bytes, so the run just ends.
  if (!coordinator->addStore(path, nullptr)) return 0;
  for (const auto& project : context.fetchAll(QStringLiteral("Project"))) {
    for (const auto& attribute : project->entity().attributes) project->value(attribute.name);
    for (const auto& clip : project->relatedObjects(QStringLiteral("clips"))) clip->value(QStringLiteral("name"));
  }
  // Fetching clips on their own also reaches those that no project lists, and follows the
  // relationship from its to-one side.
  for (const auto& clip : context.fetchAll(QStringLiteral("Clip"))) clip->relatedObject(QStringLiteral("project"));
  return 0;
}
