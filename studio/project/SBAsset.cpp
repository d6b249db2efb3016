/*
 * Keeps the one object context that the project records live in, built on first use together with
 * its model and coordinator. A change to a record queues a commit on the main queue; the commit
 * stamps the updated records, saves the context and only then deletes the files that the changes
 * replaced. Those files wait in a list beside the context and are noted in the media journal until
 * they are gone. A failed save keeps the list and posts a notification, so a later commit can
 * finish the work.
 */
#include "studio/project/SBAsset.h"
#include "studio/project/Logging.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/StoreCoordinator.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBProjectStoreNames.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

const QString lastModifiedKey = QStringLiteral("lastModified");
const QString modelName = QStringLiteral("Model");
const QString storeExtension = QStringLiteral("sqlite");

// The context is declared after the coordinator it is built on, so it is also destroyed before it.
struct SharedStore {
  std::shared_ptr<platform::store::StoreCoordinator> coordinator;
  std::unique_ptr<platform::store::ObjectContext> context;
  QList<QUrl> replacedFiles;  // see removeAfterSave
};

SharedStore& sharedStore() {
  static SharedStore store;
  return store;
}

std::shared_ptr<const platform::store::ObjectModel> loadModel() {
  platform::foundation::Error error;
  const QString path = platform::foundation::Bundle::main().pathForResource(modelName, QStringLiteral("json"));
  auto model = platform::store::ObjectModel::fromFile(path, &error);
  if (model) return model;
  // Without its model the studio can keep no project; it still runs, and every
  // attempt to create one reports that it failed.
  qCCritical(lcProject, "The object model \"%s\" cannot be loaded: %s", qPrintable(modelName),
             qPrintable(error.description()));
  // A model without entities still lets the coordinator and the context be built.
  return platform::store::ObjectModel::fromJson("{\"entities\":[]}", nullptr);
}

// Media the store on disk now names are no run's leftovers any more.
void strikeOutSavedMedia() {
  if (!SBMediaJournal::hasEntries()) return;
  // When the names cannot be had, the journal keeps its entries as they are.
  if (const auto named = SBProjectStoreNames::namesByFolder()) SBMediaJournal::strikeOutNamed(*named);
}

// The store's database connections belong to the application object, so the
// shared store closes when the application ends, not after it at static teardown.
void releaseSharedStore() {
  SharedStore& store = sharedStore();
  store.context.reset();
  store.coordinator.reset();
}

void buildSharedStore() {
  // The static initialiser runs once, so rebuilding the store again and again registers the
  // routine a single time.
  static const bool releasedWithTheApplication = (qAddPostRoutine(releaseSharedStore), true);
  Q_UNUSED(releasedWithTheApplication);
  SharedStore& store = sharedStore();
  store.context.reset();  // detaches the records of the old context before its stores close
  // Must be emptied on a reload: commit() deletes the listed files as soon as nothing is pending,
  // and the fresh context starts with nothing pending while the store may still name them.
  store.replacedFiles.clear();
  store.coordinator = std::make_shared<platform::store::StoreCoordinator>(loadModel());
  store.context = std::make_unique<platform::store::ObjectContext>(store.coordinator);
  // The casts to SBAsset, SBVocalyneAsset and SBClipAsset rely on the context making these classes
  // for the two entities.
  store.context->registerClass(SBAsset::vocalyneEntityName, [] { return std::make_shared<SBVocalyneAsset>(); });
  store.context->registerClass(SBAsset::clipEntityName, [] { return std::make_shared<SBClipAsset>(); });
  // The layout engine draws its substitute masks at the working project's size.
  SBFrameFactory::setWorkingProjectDimension([] {
    // Looked up on each call, so a change of working project is followed. Without a project the
    // answer is an invalid size.
    const auto project = SBVocalyneAsset::workingVocalyneAsset();
    return project ? project->dimension() : QSizeF();
  });
}

}  // namespace

platform::store::ObjectContext& SBAsset::managedObjectContext() {
  // A reload destroys this context, so a reference taken here must not be kept across
  // reloadManagedObjectContext().
  if (!sharedStore().context) buildSharedStore();
  return *sharedStore().context;
}

void SBAsset::reloadManagedObjectContext() { buildSharedStore(); }

platform::store::StoreCoordinator& SBAsset::persistentStoreCoordinator() {
  return managedObjectContext().coordinator();
}

QUrl SBAsset::URLForProjectDirectory() {
  const QString path = platform::foundation::StandardPaths::applicationSupport() + QStringLiteral("/Documents");
  if (!QFileInfo::exists(path) && !QDir().mkpath(path)) return {};
  // The trailing slash marks the URL as a folder, so relative names resolve inside it and not
  // beside it.
  return QUrl::fromLocalFile(path + QLatin1Char('/'));
}

QList<QUrl> SBAsset::URLForMediaProjects() {
  const QUrl directory = URLForProjectDirectory();
  if (directory.isEmpty()) return {};
  const QDir projects(directory.toLocalFile());
  QList<QUrl> stores;
  for (const QString& name : projects.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
    // A store counts only when it is named after its folder: the folder "abc" must hold
    // "abc/abc.sqlite". Plain files in the listing drop out here too, as no such path exists below
    // them.
    const QString store = projects.filePath(name + QLatin1Char('/') + name + QLatin1Char('.') + storeExtension);
    if (QFileInfo(store).isFile()) stores << QUrl::fromLocalFile(store);
  }
  return stores;
}

QString SBAsset::getUniqueIdentifier() { return platform::foundation::uuidString().remove(QLatin1Char('-')); }

std::shared_ptr<SBAsset> SBAsset::newAsset(const QString& entityName) {
  // Null when the inserted object is not an SBAsset.
  return std::dynamic_pointer_cast<SBAsset>(managedObjectContext().insertNewObject(entityName));
}

QDateTime SBAsset::lastModified() const { return value(lastModifiedKey).toDateTime(); }

void SBAsset::setLastModified(const QDateTime& date) { setValue(lastModifiedKey, date); }

void SBAsset::awakeFromInsert() { setLastModified(QDateTime::currentDateTimeUtc()); }

void SBAsset::didChangeValueForKey(const QString&) {
  // The flag belongs to one record: ten changes to it in a row queue one commit. Two changed
  // records queue two, and since a commit saves the whole context, the second normally finds
  // nothing left to save.
  if (commitScheduled_) return;
  commitScheduled_ = true;
  // The weak pointer lets a record go away before its turn comes; the commit is then dropped.
  platform::foundation::DispatchQueue::main().async([weakSelf = weak_from_this()] {
    const auto self = std::static_pointer_cast<SBAsset>(weakSelf.lock());
    if (!self) return;
    // Cleared before the commit, so a change made from then on can queue another one.
    self->commitScheduled_ = false;
    self->commit();
  });
}

void SBAsset::removeAfterSave(const QUrl& file) {
  // An empty URL is not a local file, so callers may pass the URL of a file the record does not
  // have.
  if (!file.isLocalFile()) return;
  // Journalled before the file joins the list in memory, which is lost if the program ends before
  // the next save.
  SBMediaJournal::willRemove(file);
  sharedStore().replacedFiles << file;
}

void SBAsset::commit() {
  platform::store::ObjectContext* own = context();
  // A record outside a context has nothing to save.
  if (!own) return;
  // The store on disk names none of them any more once nothing is left to save.
  const auto removeReplacedFiles = [] {
    // The exchange empties the list first, so each file is tried once. One that cannot be deleted
    // leaves the list but keeps its journal entry.
    for (const QUrl& file : std::exchange(sharedStore().replacedFiles, {})) {
      QFile::remove(file.toLocalFile());
      if (!QFileInfo::exists(file.toLocalFile())) SBMediaJournal::wasRemoved(file);
    }
  };
  if (!own->hasChanges()) return removeReplacedFiles();
  const auto updated = own->updatedObjects();
  if (!updated.isEmpty()) {
    // Taken once, so the records of one commit carry the same time; entities without the attribute
    // are passed over.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& record : updated) {
      if (record->entity().attribute(lastModifiedKey)) record->setPrimitiveValue(lastModifiedKey, now);
    }
  }
  platform::foundation::Error error;
  if (own->save(&error)) {
    strikeOutSavedMedia();
    return removeReplacedFiles();
  }
  // The changes stay pending and go with the next commit; whoever shows the
  // project learns now that they are not on disk yet.
  reportStoreError(QStringLiteral("save"), error);
}

void SBAsset::reportStoreError(const QString& operation, const platform::foundation::Error& error) {
  qCWarning(lcProject, "Project store, %s failed: %s", qPrintable(operation), qPrintable(error.description()));
  platform::foundation::NotificationCenter::defaultCenter().post(storeErrorNotification, nullptr,
                                                                 {{QStringLiteral("operation"), operation},
                                                                  {QStringLiteral("error"), error.description()},
                                                                  {storeErrorDomainKey, error.domain},
                                                                  {storeErrorCodeKey, error.code}});
}

void SBAsset::discard() {
  // Only the record is deleted here; the files it names are not touched.
  if (platform::store::ObjectContext* own = context()) own->deleteObject(shared_from_this());
}
