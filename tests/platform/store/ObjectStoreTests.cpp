/*
 * Exercises the object store from end to end against real SQLite files in a temporary home. A
 * session parses a model, gives it to a coordinator, opens a store file and edits records through
 * a context; a save writes them, and a second session on the same path shows what really reached
 * the file. The remaining tests cover change tracking, cascading deletes, model growth, several
 * stores under one coordinator, and failures such as damaged files and full disks.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreCoordinator.h"
#include "platform/store/StoreError.h"
#include "tests/support/TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/mount.h>

#include <gtest/gtest.h>

using namespace platform::foundation;
using namespace platform::store;

namespace {

// Project has one attribute of each type the round-trip test writes. Its clips are ordered and
// cascade on delete, while Clip.project is the to-one side of the same link.
const char* const projectModel = R"({"name":"Test","entities":[
  {"name":"Project","attributes":[
     {"name":"title","type":"string"},{"name":"count","type":"integer"},{"name":"ratio","type":"float"},
     {"name":"length","type":"double"},{"name":"posted","type":"boolean"},{"name":"created","type":"date"},
     {"name":"blob","type":"data"},{"name":"meta","type":"dictionary"},{"name":"ids","type":"array"}],
   "relationships":[{"name":"clips","destination":"Clip","inverse":"project","toMany":true,"ordered":true,"deleteRule":"cascade"}]},
  {"name":"Clip","attributes":[{"name":"name","type":"string"}],
   "relationships":[{"name":"project","destination":"Project","inverse":"clips"}]}]})";

// Adds "note" but also leaves out the Project attributes other than "title", so a store opened
// with it holds attributes this model does not name.
const char* const projectModelWithNote = R"({"name":"Test","entities":[
  {"name":"Project","attributes":[{"name":"title","type":"string"},{"name":"note","type":"string"}],
   "relationships":[{"name":"clips","destination":"Clip","inverse":"project","toMany":true,"ordered":true,"deleteRule":"cascade"}]},
  {"name":"Clip","attributes":[{"name":"name","type":"string"}],
   "relationships":[{"name":"project","destination":"Project","inverse":"clips"}]}]})";

// One coordinator and context over one store file, as a fresh process would open it.
struct Session {
  // A store that fails to open leaves `store` null and the reason in `error`, so tests check the
  // pointer before touching the context.
  explicit Session(const QString& path, const char* model = projectModel)
      : coordinator(std::make_shared<StoreCoordinator>(ObjectModel::fromJson(model, nullptr))), context(coordinator) {
    store = coordinator->addStore(path, &error);
  }
  // The clip goes to the end of the project's ordered clips. Linking it from the project's side is
  // enough, as the inverse "project" is filled in too.
  ObjectContext::Pointer newClip(const ObjectContext::Pointer& project, const QString& name) {
    auto clip = context.insertNewObject("Clip");
    clip->setValue("name", name);
    project->addRelatedObject("clips", clip);
    return clip;
  }
  QStringList clipNames(const ObjectContext::Pointer& project) const {
    QStringList names;
    for (const auto& clip : project->relatedObjects("clips")) names << clip->value("name").toString();
    return names;
  }

  platform::foundation::Error error;
  // Declared before the context because members are built in this order and the context's
  // initialiser takes the coordinator. Destruction runs the other way, so the context goes first.
  std::shared_ptr<StoreCoordinator> coordinator;
  ObjectContext context;
  PersistentStore* store = nullptr;
};

// A filesystem of `bytes` bytes at `path` for the life of the object, where the test
// may mount one (as root, or in a namespace of its own).
class SmallFilesystem {
 public:
  SmallFilesystem(const QString& path, qint64 bytes) : path_(path) {
    // The mount point has to exist before mount is called.
    QDir().mkpath(path);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // Mounting needs privileges, so failure is an expected outcome, kept in mounted_ for the
    // caller to ask about instead of failing the test.
    mounted_ = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
  }
  // Unmounts only what the constructor mounted. MNT_DETACH takes the mount out of the tree at
  // once, even if a file on it is still open.
  ~SmallFilesystem() {
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Writes `name` until no byte more fits.
  void fill(const QString& name) const {
    QFile ballast(QDir(path_).filePath(name));
    ballast.open(QIODevice::WriteOnly);
    const QByteArray block(4096, 'x');
    // QFile buffers its writes, so a write alone may succeed on a full disk. Flushing after each
    // 4096-byte block makes the lack of room show and ends the loop.
    while (ballast.write(block) == block.size() && ballast.flush()) {
    }
  }

 private:
  QString path_;
  bool mounted_ = false;
};

class ObjectStoreTest : public testsupport::TemporaryHomeTest {
 protected:
  QString storePath() const { return home.path() + "/project.sqlite"; }
};

}  // namespace

TEST_F(ObjectStoreTest, SavedRecordsReopenWithEveryValueAndTheirOrder) {
  // Mixes plain values, a rectangle and a nested list, so the dictionary has to keep types that
  // JSON alone does not have.
  const QVariantMap meta{{"bpm", 120}, {"frame", QRectF(0, 0, 640, 360)}, {"nested", QVariantList{"a", 2.5}}};
  // The 123 milliseconds would be lost by a store that kept whole seconds, and the comparison
  // below would fail.
  const QDateTime created(QDate(2026, 12, 14), QTime(5, 7, 17, 123), Qt::UTC);
  {
    Session session(storePath());
    ASSERT_NE(session.store, nullptr) << session.error.description().toStdString();
    auto project = session.context.insertNewObject("Project");
    project->setValue("title", "Quartet");
    project->setValue("count", 4);
    // The same 0.1 goes into a float and a double attribute. Read back, the first equals 0.1f,
    // about 0.1000000015, and the second is still the double 0.1.
    project->setValue("ratio", 0.1);
    project->setValue("length", 0.1);
    project->setValue("posted", true);
    project->setValue("created", created);
    // The length is given because the data starts with a zero byte, where a C string would end.
    project->setValue("blob", QByteArray("\x00\x7f", 2));
    project->setValue("meta", meta);
    project->setValue("ids", QStringList{"u1", "u2"});
    // Neither ascending nor descending by name, so a store that sorted clips by name would fail
    // the check after reopening.
    for (const char* name : {"c", "a", "b"}) session.newClip(project, name);
    ASSERT_TRUE(session.context.save(&session.error)) << session.error.description().toStdString();
  }
  // The first session has ended with its scope, so the values below can only come from the file.
  Session reopened(storePath());
  ASSERT_NE(reopened.store, nullptr) << reopened.error.description().toStdString();
  const auto projects = reopened.context.fetchAll("Project");
  ASSERT_EQ(projects.size(), 1);
  const auto& project = projects.first();
  EXPECT_EQ(project->value("title"), QVariant("Quartet"));
  EXPECT_EQ(project->value("count").toLongLong(), 4);
  EXPECT_EQ(project->value("ratio"), QVariant(0.1f));  // kept in single precision
  EXPECT_EQ(project->value("length"), QVariant(0.1));
  EXPECT_EQ(project->value("posted"), QVariant(true));
  EXPECT_EQ(project->value("created").toDateTime(), created);
  EXPECT_EQ(project->value("blob").toByteArray(), QByteArray("\x00\x7f", 2));
  EXPECT_EQ(project->value("meta").toMap().value("frame").toRectF(), QRectF(0, 0, 640, 360));
  EXPECT_EQ(project->value("meta").toMap().value("nested").toList().at(1).toDouble(), 2.5);
  EXPECT_EQ(project->value("ids").toStringList(), (QStringList{"u1", "u2"}));
  EXPECT_EQ(reopened.clipNames(project), (QStringList{"c", "a", "b"}));
  // Compares the objects themselves: within one context, following the link back from a clip gives
  // the very project that fetchAll returned.
  EXPECT_EQ(reopened.context.fetchAll("Clip").first()->relatedObject("project"), project);
  // Fetching records and following their links must not mark anything as changed.
  EXPECT_FALSE(reopened.context.hasChanges());
}

TEST_F(ObjectStoreTest, TracksInsertedUpdatedAndDeletedRecordsUntilSaved) {
  Session session(storePath());
  auto project = session.context.insertNewObject("Project");
  auto first = session.newClip(project, "first");
  auto second = session.newClip(project, "second");
  // The project and its two clips.
  EXPECT_EQ(session.context.insertedObjects().size(), 3);
  EXPECT_TRUE(project->isInserted());

  int saves = 0;
  QVariantMap lastCounts;
  // The handler has run by the time save returns, so the counters can be read straight after each
  // call.
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      ObjectContext::didSaveNotification, &session.context, nullptr, [&](const platform::foundation::Notification& n) {
        ++saves;
        lastCounts = n.userInfo;
      });
  ASSERT_TRUE(session.context.save());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(lastCounts.value("inserted").toInt(), 3);
  EXPECT_FALSE(session.context.hasChanges());
  // With nothing pending, save succeeds but posts no notification, so the count stays at 1.
  EXPECT_TRUE(session.context.save());
  EXPECT_EQ(saves, 1) << "a save without changes writes nothing";

  project->setValue("title", "Duo");
  // Setting the same value again must not add a second change; changedValues lists the title once.
  project->setValue("title", "Duo");
  EXPECT_EQ(project->changedValues(), (QVariantMap{{"title", "Duo"}}));
  EXPECT_EQ(session.context.updatedObjects(), QList<ObjectContext::Pointer>{project});
  // The title was never set before the first save, so its saved value is null. Changes are judged
  // against that saved value, which means returning to it clears the pending update.
  project->setValue("title", QVariant());
  EXPECT_FALSE(session.context.hasChanges()) << "back to the saved value";

  // Nothing is pending at this point, so the updated state can only come from this write.
  first->setPrimitiveValue("name", "renamed");
  EXPECT_TRUE(first->isUpdated()) << "a silent write is still a change to save";

  // The deletion is still unsaved, yet the project's clips and fetchAll must already leave the
  // record out. Only the save below removes it from the file.
  session.context.deleteObject(second);
  EXPECT_TRUE(second->isDeleted());
  EXPECT_EQ(session.clipNames(project), QStringList{"renamed"});
  EXPECT_TRUE(session.context.fetchAll("Clip").contains(first));
  EXPECT_FALSE(session.context.fetchAll("Clip").contains(second));
  ASSERT_TRUE(session.context.save());
  EXPECT_EQ(lastCounts.value("deleted").toInt(), 1);
  // Once its deletion is saved, a record is detached from the context, while the surviving clip
  // stays attached.
  EXPECT_EQ(second->context(), nullptr);
  EXPECT_EQ(first->context(), &session.context);

  Session reopened(storePath());
  EXPECT_EQ(reopened.context.fetchAll("Clip").size(), 1);
}

TEST_F(ObjectStoreTest, OrderSurvivesRemovingAndAppendingRecords) {
  {
    Session session(storePath());
    auto project = session.context.insertNewObject("Project");
    auto a = session.newClip(project, "a");
    session.newClip(project, "b");
    session.newClip(project, "c");
    ASSERT_TRUE(session.context.save());
    // Takes away the head of the saved order a, b, c before appending "d". The new clip must come
    // after "c" rather than take the place that "a" left, giving b, c, d.
    project->removeRelatedObject("clips", a);
    session.context.deleteObject(a);
    session.newClip(project, "d");
    ASSERT_TRUE(session.context.save());
  }
  Session reopened(storePath());
  EXPECT_EQ(reopened.clipNames(reopened.context.fetchAll("Project").first()), (QStringList{"b", "c", "d"}));
}

TEST_F(ObjectStoreTest, DeletingAnOwnerCascadesToItsRecords) {
  {
    Session session(storePath());
    auto project = session.context.insertNewObject("Project");
    auto clip = session.newClip(project, "a");
    ASSERT_TRUE(session.context.save());
    session.context.deleteObject(project);
    // The cascade takes effect when the owner is deleted, before any save.
    EXPECT_TRUE(clip->isDeleted());
    ASSERT_TRUE(session.context.save());
  }
  Session reopened(storePath());
  EXPECT_TRUE(reopened.context.fetchAll("Project").isEmpty());
  EXPECT_TRUE(reopened.context.fetchAll("Clip").isEmpty());
}

TEST_F(ObjectStoreTest, AStoreGainsTheAttributesAddedToItsModel) {
  {
    Session session(storePath());
    auto project = session.context.insertNewObject("Project");
    project->setValue("title", "Kept");
    session.newClip(project, "a");
    ASSERT_TRUE(session.context.save());
  }
  {
    // Opens the same file under the changed model, with no separate migration call.
    Session upgraded(storePath(), projectModelWithNote);
    ASSERT_NE(upgraded.store, nullptr) << upgraded.error.description().toStdString();
    auto project = upgraded.context.fetchAll("Project").first();
    EXPECT_EQ(project->value("title"), QVariant("Kept"));
    // A record saved before the attribute existed reads it as an invalid QVariant, not as an empty
    // string.
    EXPECT_FALSE(project->value("note").isValid());
    project->setValue("note", "new");
    ASSERT_TRUE(upgraded.context.save());
  }
  // A third session shows that the new attribute was written to the file and that the clip links
  // survived the change of model.
  Session again(storePath(), projectModelWithNote);
  auto project = again.context.fetchAll("Project").first();
  EXPECT_EQ(project->value("note"), QVariant("new"));
  EXPECT_EQ(again.clipNames(project), QStringList{"a"});
}

TEST_F(ObjectStoreTest, ADamagedStoreFileIsReportedNotOpened) {
  {
    Session session(storePath());
    auto project = session.context.insertNewObject("Project");
    for (int i = 0; i < 200; ++i) session.newClip(project, QString(500, QChar('x')));
    ASSERT_TRUE(session.context.save());
  }
  for (const qint64 keptBytes : {qint64(0), qint64(50), qint64(5000), qint64(40000)}) {
    QFile file(storePath());
    ASSERT_TRUE(file.resize(keptBytes));
    // The file still exists, so even at length zero it must be refused rather than set up as a new
    // store.
    Session damaged(storePath());
    EXPECT_EQ(damaged.store, nullptr) << keptBytes;
    EXPECT_EQ(damaged.error.domain, storeErrorDomain);
    // The message has to name the file, so that whoever reads it knows which store failed.
    EXPECT_TRUE(damaged.error.description().contains(storePath())) << damaged.error.description().toStdString();
  }
}

TEST_F(ObjectStoreTest, AFailedSaveKeepsEveryChangePending) {
  Session session(storePath());
  auto project = session.context.insertNewObject("Project");
  project->setValue("title", "Pending");
  // An image cannot be encoded, so the save fails on this attribute. The error names it as entity
  // and attribute, "Project.meta".
  project->setValue("meta", QVariantMap{{"poster", QImage(2, 2, QImage::Format_ARGB32)}});
  platform::foundation::Error error;
  EXPECT_FALSE(session.context.save(&error));
  EXPECT_EQ(error.code, static_cast<int>(StoreErrorCode::SaveFailed));
  EXPECT_TRUE(error.description().contains("Project.meta")) << error.description().toStdString();
  // The record must still count as inserted. Replacing only the bad value is then enough for the
  // next save to write the whole record, including the title set before the failure.
  EXPECT_TRUE(project->isInserted());

  project->setValue("meta", QVariantMap{{"poster", "poster.png"}});
  ASSERT_TRUE(session.context.save());
  Session reopened(storePath());
  EXPECT_EQ(reopened.context.fetchAll("Project").first()->value("title"), QVariant("Pending"));
}

// The session opens one store and this test adds a second to the same coordinator, so a new record
// has two places it could go.
TEST_F(ObjectStoreTest, NewRecordsGoToTheirOwnersStoreAndLeaveWithIt) {
  const QString otherPath = home.path() + "/other.sqlite";
  Session session(storePath());
  PersistentStore* other = session.coordinator->addStore(otherPath, &session.error);
  ASSERT_NE(other, nullptr);
  other->setIdentifier("other");
  EXPECT_EQ(session.coordinator->storeWithIdentifier("other"), other);
  EXPECT_EQ(session.coordinator->addStore(otherPath, &session.error), nullptr) << "a store opens once";

  auto project = session.context.insertNewObject("Project");
  // Only the project is assigned. The clip created next is never given a store and must follow its
  // owner into `other` when saved.
  session.context.assignObject(project, other);
  auto clip = session.newClip(project, "a");
  ASSERT_TRUE(session.context.save());
  EXPECT_EQ(clip->persistentStore(), other);

  // Removing a store detaches its records from the context. They are not treated as deletions, so
  // nothing is left to save.
  session.coordinator->removeStore(other);
  EXPECT_EQ(project->context(), nullptr);
  EXPECT_TRUE(session.context.fetchAll("Clip").isEmpty());
  EXPECT_FALSE(session.context.hasChanges());
}

TEST_F(ObjectStoreTest, ANewRecordWithoutAnyStoreCannotBeSaved) {
  // No store is added to this coordinator, so the save has nowhere to put the record and reports
  // its own error code.
  auto coordinator = std::make_shared<StoreCoordinator>(ObjectModel::fromJson(projectModel, nullptr));
  ObjectContext context(coordinator);
  context.insertNewObject("Project");
  platform::foundation::Error error;
  EXPECT_FALSE(context.save(&error));
  EXPECT_EQ(error.code, static_cast<int>(StoreErrorCode::NoStoreForObject));
  // An entity the model does not know gives a null pointer, so callers have to check the result
  // for names that may be wrong.
  EXPECT_EQ(context.insertNewObject("Unknown"), nullptr);
}

TEST_F(ObjectStoreTest, RecordsOutlivingTheirContextKeepTheirValuesButNoLinks) {
  // Held outside the block so that the record lives on after its session and context are
  // destroyed.
  ObjectContext::Pointer project;
  {
    Session session(storePath());
    project = session.context.insertNewObject("Project");
    project->setValue("title", "Kept");
    session.newClip(project, "gone with the context");
  }
  EXPECT_EQ(project->context(), nullptr);
  // Links are resolved through the context and go with it, whereas plain values stay in the
  // record, even though this one was never saved.
  EXPECT_TRUE(project->relatedObjects("clips").isEmpty());
  EXPECT_EQ(project->value("title"), QVariant("Kept"));
}

TEST_F(ObjectStoreTest, AFullDiskFailsTheSaveAndKeepsTheLastSavedState) {
  Session session(storePath());
  auto project = session.context.insertNewObject("Project");
  project->setValue("title", "Saved");
  ASSERT_TRUE(session.context.save());

  // Cap the file at its current size, as a full disk would.
  const QStringList connections = QSqlDatabase::connectionNames();
  // SQLite applies max_page_count per connection, so the cap must be set on the one the store
  // uses. Exactly one open connection means the first is the store's.
  ASSERT_EQ(connections.size(), 1);
  QSqlQuery cap(QSqlDatabase::database(connections.first()));
  ASSERT_TRUE(cap.exec("PRAGMA page_count") && cap.next());
  const int pages = cap.value(0).toInt();
  ASSERT_TRUE(cap.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
  // Ends the query so that it does not stay active on the connection the store is about to save
  // through.
  cap.finish();

  project->setValue("title", "Unsaved");
  // 50 names of 4000 characters make 200,000 characters, far more than the capped file has room
  // for.
  for (int i = 0; i < 50; ++i) session.newClip(project, QString(4000, QChar('x')));
  platform::foundation::Error error;
  EXPECT_FALSE(session.context.save(&error));
  EXPECT_EQ(error.code, static_cast<int>(StoreErrorCode::SaveFailed));
  EXPECT_TRUE(session.context.hasChanges());

  // Opens a second connection while the first session still holds its unsaved changes. It must see
  // the old title and no clips, which shows that the failed save left no part of itself behind.
  Session reader(storePath());
  const auto projects = reader.context.fetchAll("Project");
  ASSERT_EQ(projects.size(), 1);
  EXPECT_EQ(projects.first()->value("title"), QVariant("Saved"));
  EXPECT_TRUE(reader.context.fetchAll("Clip").isEmpty());
}

TEST_F(ObjectStoreTest, AStoreOpenedOnAFullDiskSaysTheDiskIsFullAndOpensWholeOnceThereIsRoom) {
  const QString folder = home.path() + "/small";
  // Declared before the sessions so that it is destroyed after them. 2 * 1024 * 1024 gives a tmpfs
  // of 2,097,152 bytes.
  SmallFilesystem disk(folder, 2 * 1024 * 1024);
  // The skip must come before fill. Without the mount, the folder lies on the ordinary disk, and
  // fill would go on writing until that was full.
  if (!disk.mounted()) GTEST_SKIP() << "this test may not mount a filesystem";
  const QString path = folder + "/project.sqlite";
  {
    Session session(path);
    ASSERT_TRUE(session.store) << session.error.description().toStdString();
    session.context.insertNewObject("Project")->setValue("title", "Saved");
    ASSERT_TRUE(session.context.save());
  }
  // The first session has closed by now, so the store on the full disk is a complete one with a
  // saved record.
  disk.fill("ballast");
  {
    Session full(path);
    EXPECT_FALSE(full.store);
    // Opening needs room even for an existing store. The failure must be told apart from damage,
    // since freeing space is all it takes to recover.
    EXPECT_EQ(full.error.code, static_cast<int>(StoreErrorCode::DiskFull)) << full.error.description().toStdString();
    EXPECT_TRUE(full.error.description().contains("full"));
  }
  // With the ballast gone the same file must open with its record, so the failed attempt cannot
  // have harmed it.
  ASSERT_TRUE(QFile::remove(folder + "/ballast"));
  Session roomy(path);
  ASSERT_TRUE(roomy.store) << roomy.error.description().toStdString();
  const auto projects = roomy.context.fetchAll("Project");
  ASSERT_EQ(projects.size(), 1);
  EXPECT_EQ(projects.first()->value("title"), QVariant("Saved"));
}
