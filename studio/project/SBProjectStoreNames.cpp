/*
 * Gathers the file names held in the attributes of the shared context's records into one set per
 * store folder, then checks the open stores against the result. A folder absent from the answer is
 * unknown, while an empty set means its store read and names nothing.
 */
#include "studio/project/SBProjectStoreNames.h"

#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreCoordinator.h"
#include "studio/project/SBAsset.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>

namespace {

void collectNames(const QVariant& value, QSet<QString>& names) {
  switch (value.typeId()) {
    case QMetaType::QVariantMap:
      for (const QVariant& entry : value.toMap()) collectNames(entry, names);
      return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
      for (const QVariant& entry : value.toList()) collectNames(entry, names);
      return;
    case QMetaType::QUrl:
      names << value.toUrl().fileName();
      return;
    default:
      // Text need not be a file name to count: "a/b.mov" gives "b.mov", and a number gives its
      // digits.
      if (value.canConvert<QString>()) names << value.toString().section(QLatin1Char('/'), -1);
  }
}

}  // namespace

namespace SBProjectStoreNames {

std::optional<QHash<QString, QSet<QString>>> namesByFolder() {
  platform::store::ObjectContext& context = SBAsset::managedObjectContext();
  if (context.hasChanges()) return std::nullopt;
  QHash<QString, QSet<QString>> names;
  const auto folderOf = [](const platform::store::PersistentStore& store) {
    return QDir::cleanPath(QFileInfo(store.path()).absolutePath());
  };
  for (const platform::store::EntityDescription& entity : context.coordinator().model().entities()) {
    for (const auto& record : context.fetchAll(entity.name)) {
      const platform::store::PersistentStore* store = record->persistentStore();
      // Without a store the record's names belong to no known folder, so the whole answer is given
      // up rather than returned short.
      if (!store) return std::nullopt;
      QSet<QString>& named = names[folderOf(*store)];
      for (const platform::store::AttributeDescription& attribute : record->entity().attributes)
        collectNames(record->value(attribute.name), named);
    }
  }
  // Asked only after the fetches: the first fetch of a store finds out whether it reads.
  for (const platform::store::PersistentStore* store : context.coordinator().stores()) {
    const QString folder = folderOf(*store);
    if (context.couldNotRead(store)) {
      // Names already gathered go too: a partial set would make files still in use look unnamed.
      names.remove(folder);
    } else if (!names.contains(folder)) {
      // A store without records still gets its entry, which sets it apart from an unreadable one.
      names.insert(folder, {});
    }
  }
  return names;
}

}  // namespace SBProjectStoreNames
