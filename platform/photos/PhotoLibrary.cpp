/*
 * Keeps a snapshot of the photo folders and answers fetches from it. A fetch combines a source
 * function, wrapped in the access check, with the current snapshot. A folder change starts a timer
 * whose timeout reloads, while a successful save reloads directly. Reloading scans the folders,
 * swaps in the new snapshot if it differs and posts the change to the main thread, where new
 * folders are watched and observers called. One mutex guards the snapshot and the observer list,
 * another keeps scans apart, and a lifetime token lets work posted to the main thread notice that
 * the library is gone.
 */
#include "platform/photos/PhotoLibrary.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/AssetChangeRequests.h"
#include "platform/photos/Logging.h"
#include "platform/photos/PhotosError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace platform::photos {

using foundation::DispatchQueue;
using foundation::UserDefaults;

namespace {
// Files arrive in bursts (a copy writes, then renames): read the folders once they settle.
constexpr int reloadDelayMilliseconds = 100;
// How long to wait before looking again at a file still being written.
constexpr double unsettledRetrySeconds = 0.5;

// The pointer can be emptied and filled again, which is how a reset works. A reference obtained
// from shared() before the reset dangles afterwards.
std::unique_ptr<PhotoLibrary>& sharedLibrary() {
  static std::unique_ptr<PhotoLibrary> library;
  return library;
}

std::mutex promptMutex;
PhotoLibrary::AuthorizationPrompt& installedPrompt() {
  static PhotoLibrary::AuthorizationPrompt prompt;
  return prompt;
}
}  // namespace

PhotoLibrary& PhotoLibrary::shared() {
  auto& library = sharedLibrary();
  if (!library) library = std::make_unique<PhotoLibrary>(LibraryFolders::standard());
  return *library;
}

void PhotoLibrary::resetShared() { sharedLibrary().reset(); }

AuthorizationStatus PhotoLibrary::authorizationStatus() {
  return static_cast<AuthorizationStatus>(UserDefaults::standard().integerForKey(authorizationStatusKey));
}

void PhotoLibrary::setAuthorizationPrompt(AuthorizationPrompt prompt) {
  std::lock_guard lock(promptMutex);
  installedPrompt() = std::move(prompt);
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> handler) {
  // Posting even when the answer is known means the handler always runs later, never inside this
  // call. The status is read when the block runs, so an answer given in the meantime is used
  // without asking again.
  DispatchQueue::main().async([handler = std::move(handler)] {
    AuthorizationPrompt prompt;
    {
      std::lock_guard lock(promptMutex);
      // The prompt is copied under the lock and called outside it, so it may install another
      // prompt without deadlocking.
      prompt = installedPrompt();
    }
    if (authorizationStatus() != AuthorizationStatus::NotDetermined || !prompt) {
      if (handler) handler(authorizationStatus());
      return;
    }
    prompt([handler](bool granted) {
      const auto answer = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
      UserDefaults::standard().setInteger(static_cast<int>(answer), authorizationStatusKey);
      if (handler) handler(answer);
    });
  });
}

bool PhotoLibrary::accessAllowed() {
  const AuthorizationStatus status = authorizationStatus();
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

template <typename T>
typename FetchResult<T>::Source PhotoLibrary::allowed(typename FetchResult<T>::Source source) {
  // Access is checked each time the source runs, not when the fetch is set up, so a source that
  // outlives a change of the status follows the new one.
  return [source = std::move(source)](const LibraryContents& contents) {
    return accessAllowed() ? source(contents) : std::vector<std::shared_ptr<const T>>{};
  };
}

// Members are initialised in the order they are declared: the scanner needs the folders, and the
// first snapshot needs the scanner. That first scan runs inside the constructor and has no earlier
// contents to borrow from.
PhotoLibrary::PhotoLibrary(LibraryFolders folders)
    : folders_(std::move(folders)),
      scanner_(folders_),
      contents_(scanner_.scan(nullptr)),
      watcher_(std::make_unique<QFileSystemWatcher>()),
      reloadTimer_(std::make_unique<QTimer>()),
      changesQueue_(DispatchQueue::serial(QStringLiteral("platform.photos.changes"))) {
  reloadTimer_->setSingleShot(true);
  reloadTimer_->setInterval(reloadDelayMilliseconds);
  QObject::connect(reloadTimer_.get(), &QTimer::timeout, [this] { reload(); });
  // Starting a running timer restarts it. Events at 0, 40 and 80 ms therefore cause one reload, at
  // about 180 ms.
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, [this] { reloadTimer_->start(); });
  watchFolders();
}

// Blocks on this queue use the library's other members, so the queue is let go while those still
// exist.
PhotoLibrary::~PhotoLibrary() { changesQueue_.reset(); }

// The lock covers only the copy of the pointer. The caller's snapshot stays whole and unchanged
// even if a reload replaces the current one.
std::shared_ptr<const LibraryContents> PhotoLibrary::contents() const {
  std::lock_guard lock(mutex_);
  return contents_;
}

std::shared_ptr<const AssetFetchResult> PhotoLibrary::fetchAssets(FetchOptions<PhotoAsset> options) const {
  return std::make_shared<const AssetFetchResult>(
      allowed<PhotoAsset>([](const LibraryContents& contents) { return contents.assets; }), std::move(options),
      *contents());
}

std::shared_ptr<const AssetFetchResult> PhotoLibrary::fetchAssetsInCollection(const AssetCollection& collection,
                                                                              FetchOptions<PhotoAsset> options) const {
  return std::make_shared<const AssetFetchResult>(
      allowed<PhotoAsset>([identifier = collection.localIdentifier](const LibraryContents& contents) {
        return contents.membersOf(identifier);
      }),
      std::move(options), *contents());
}

std::shared_ptr<const AssetFetchResult> PhotoLibrary::fetchAssetsWithLocalIdentifiers(
    const QStringList& identifiers, FetchOptions<PhotoAsset> options) const {
  // The identifiers act as a set: repeats count once, unknown ones are ignored, and the source
  // yields assets in the library's order, not in the order asked for.
  const QSet<QString> wanted(identifiers.begin(), identifiers.end());
  return std::make_shared<const AssetFetchResult>(
      allowed<PhotoAsset>([wanted](const LibraryContents& contents) {
        std::vector<AssetPointer> found;
        std::copy_if(contents.assets.begin(), contents.assets.end(), std::back_inserter(found),
                     [&wanted](const AssetPointer& asset) { return wanted.contains(asset->localIdentifier); });
        return found;
      }),
      std::move(options), *contents());
}

std::shared_ptr<const AssetFetchResult> PhotoLibrary::fetchKeyAssetsInCollection(
    const AssetCollection& collection, FetchOptions<PhotoAsset> options) const {
  return std::make_shared<const AssetFetchResult>(
      allowed<PhotoAsset>([identifier = collection.localIdentifier](const LibraryContents& contents) {
        const auto found = contents.keyAssets.find(identifier);
        return found == contents.keyAssets.end() ? std::vector<AssetPointer>{} : found->second;
      }),
      std::move(options), *contents());
}

std::shared_ptr<const CollectionFetchResult> PhotoLibrary::fetchAssetCollections(
    AssetCollectionType type, AssetCollectionSubtype subtype, FetchOptions<AssetCollection> options) const {
  return std::make_shared<const CollectionFetchResult>(
      allowed<AssetCollection>([type, subtype](const LibraryContents& contents) {
        std::vector<CollectionPointer> found;
        std::copy_if(contents.collections.begin(), contents.collections.end(), std::back_inserter(found),
                     [&](const CollectionPointer& collection) {
                       // The type must match exactly; only the subtype has a wildcard.
                       return collection->collectionType == type &&
                              (subtype == AssetCollectionSubtype::Any || collection->collectionSubtype == subtype);
                     });
        return found;
      }),
      std::move(options), *contents());
}

void PhotoLibrary::registerChangeObserver(PhotoLibraryChangeObserver* observer) {
  std::lock_guard lock(mutex_);
  // Registering an observer twice has no effect, so it is told once per change and one
  // unregistering is enough.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void PhotoLibrary::unregisterChangeObserver(PhotoLibraryChangeObserver* observer) {
  std::lock_guard lock(mutex_);
  std::erase(observers_, observer);
}

void PhotoLibrary::performChanges(std::function<void(AssetChangeRequests&)> changes, ChangeCompletion completion) {
  changesQueue_->async([this, changes = std::move(changes), completion = std::move(completion)] {
    foundation::Error error;
    bool saved = false;
    if (!accessAllowed()) {
      error = photosError(PhotosErrorCode::AccessDenied, QStringLiteral("No access to the photo library"));
    } else {
      AssetChangeRequests requests(QStringLiteral("Pictures/") + QFileInfo(folders_.savedItems).fileName(),
                                   folders_.savedItems);
      if (changes) changes(requests);
      QStringList written;
      saved = QDir().mkpath(folders_.savedItems);
      if (!saved) error = photosError(PhotosErrorCode::WriteFailed, QStringLiteral("Cannot make the album folder"));
      for (const auto& request : requests.creationRequests()) {
        // After the first failure the remaining requests are skipped, which also keeps that first
        // error. If the second of three fails, the third is never written and the files listed so
        // far are removed below.
        saved = saved && request->write(written, &error);
      }
      if (!saved) {
        qCWarning(lcPhotos) << "Saving to the photo library failed:" << error.description();
        for (const QString& path : written) QFile::remove(path);
      } else if (!written.isEmpty()) {
        // The reload finishes on this queue before the completion is called, so a fetch made there
        // already sees the new items. With nothing written it is skipped, and the change still
        // counts as a success.
        reload();
      }
    }
    // The error is a local of this block, so the pointer is valid only during the completion call.
    if (completion) completion(saved, saved ? nullptr : &error);
  });
}

void PhotoLibrary::reload() {
  // Held from reading the old snapshot to posting the change. Otherwise two reloads could start
  // from the same snapshot, and the slower one could put older contents back. Fetches use the
  // other mutex and do not wait for a scan.
  std::lock_guard scanning(scanMutex_);
  const auto before = contents();
  bool unsettled = false;
  auto after = scanner_.scan(before.get(), &unsettled);
  if (unsettled) {
    DispatchQueue::main().asyncAfter(unsettledRetrySeconds, [this, alive = std::weak_ptr<int>(lifetime_)] {
      // The retry goes through the timer, so it merges with any folder events that arrive
      // meanwhile. The library is destroyed on the main thread too, so it cannot vanish between
      // this check and the call.
      if (!alive.expired()) reloadTimer_->start();
    });
  }
  if (after->sameAs(*before)) return;
  {
    std::lock_guard lock(mutex_);
    contents_ = after;
  }
  notify(before, after);
}

void PhotoLibrary::notify(std::shared_ptr<const LibraryContents> before, std::shared_ptr<const LibraryContents> after) {
  auto change = std::make_shared<const PhotoLibraryChange>(std::move(before), std::move(after));
  DispatchQueue::main().async([this, alive = std::weak_ptr<int>(lifetime_), change] {
    if (alive.expired()) return;
    // The watcher belongs to the main thread, so album folders that have just appeared are added
    // here and not in the reload, which may run on the changes queue.
    watchFolders();
    std::vector<PhotoLibraryChangeObserver*> observers;
    {
      std::lock_guard lock(mutex_);
      // Observers are called from a copy and without the lock, so a callback may register or
      // unregister observers.
      observers = observers_;
    }
    for (PhotoLibraryChangeObserver* observer : observers) {
      bool stillRegistered = false;
      {
        std::lock_guard lock(mutex_);
        // An earlier callback may have unregistered this observer and destroyed it, so its pointer
        // is looked up again before use.
        stillRegistered = std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
      }
      if (stillRegistered) observer->photoLibraryDidChange(*change);
    }
  });
}

void PhotoLibrary::watchFolders() {
  const QStringList wanted = scanner_.folders();
  const QStringList watched = watcher_->directories();
  QStringList added;
  for (const QString& folder : wanted) {
    // Only missing folders are added, as the watcher itself drops directories that are deleted.
    if (!watched.contains(folder)) added << folder;
  }
  if (!added.isEmpty()) watcher_->addPaths(added);
}

}  // namespace platform::photos
