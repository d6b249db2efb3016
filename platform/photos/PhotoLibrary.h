#pragma once

#include "platform/foundation/Error.h"
#include "platform/photos/FetchResult.h"
#include "platform/photos/LibraryFolders.h"
#include "platform/photos/LibraryScanner.h"
#include "platform/photos/PhotoLibraryChange.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace platform::foundation {
class DispatchQueue;
}

namespace platform::photos {

class AssetChangeRequests;

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Limited = 4 };

// Told of every change of the library's contents, on the main thread.
class PhotoLibraryChangeObserver {
 public:
  virtual ~PhotoLibraryChangeObserver() = default;
  virtual void photoLibraryDidChange(const PhotoLibraryChange& change) = 0;
};

// The user's photo library over the folders of `LibraryFolders`. Fetches are
// answered from the contents last read; the folders are watched, and when files
// appear, vanish or change the contents are read again and the observers told.
// Without authorised access every fetch is empty and every change fails.
// Fetches and changes are safe from any thread; the library itself is made,
// watched and ended on the main thread.
class PhotoLibrary {
 public:
  // The user defaults key (standard suite) that keeps the authorisation status.
  static inline const QString authorizationStatusKey = QStringLiteral("PhotoLibraryAuthorizationStatus");
  // Asks the user for access; calls back once, on the main thread, with the answer.
  using AuthorizationPrompt = std::function<void(std::function<void(bool granted)>)>;
  using ChangeCompletion = std::function<void(bool success, const foundation::Error* error)>;

  // The library over the standard folders, read when first reached.
  static PhotoLibrary& shared();
  // Drops the shared library, so the next `shared()` reads the folders (of the current environment) again.
  static void resetShared();

  static AuthorizationStatus authorizationStatus();
  // Who asks the user; without one the status stays undetermined.
  static void setAuthorizationPrompt(AuthorizationPrompt prompt);
  // Asks the user when the status is undetermined, keeps the answer and hands the
  // status to `handler` on the main thread, later.
  static void requestAuthorization(std::function<void(AuthorizationStatus)> handler);

  explicit PhotoLibrary(LibraryFolders folders);
  ~PhotoLibrary();
  PhotoLibrary(const PhotoLibrary&) = delete;
  PhotoLibrary& operator=(const PhotoLibrary&) = delete;

  const LibraryFolders& folders() const { return folders_; }

  std::shared_ptr<const AssetFetchResult> fetchAssets(FetchOptions<PhotoAsset> options = {}) const;
  std::shared_ptr<const AssetFetchResult> fetchAssetsInCollection(const AssetCollection& collection,
                                                                  FetchOptions<PhotoAsset> options = {}) const;
  // Only the library's own items: an item of the photo stream is found through its album.
  std::shared_ptr<const AssetFetchResult> fetchAssetsWithLocalIdentifiers(const QStringList& identifiers,
                                                                          FetchOptions<PhotoAsset> options = {}) const;
  // The items that stand for an album in a list of albums; none for a plain album.
  std::shared_ptr<const AssetFetchResult> fetchKeyAssetsInCollection(const AssetCollection& collection,
                                                                     FetchOptions<PhotoAsset> options = {}) const;
  std::shared_ptr<const CollectionFetchResult> fetchAssetCollections(AssetCollectionType type,
                                                                     AssetCollectionSubtype subtype,
                                                                     FetchOptions<AssetCollection> options = {}) const;

  // The observer must stay alive until it is unregistered.
  void registerChangeObserver(PhotoLibraryChangeObserver* observer);
  void unregisterChangeObserver(PhotoLibraryChangeObserver* observer);

  // Runs `changes` on the library's own queue, then carries out what it asked
  // for: new files in the saved-items folder, all or none. `completion` runs on
  // that queue once the library holds the new items (or nothing changed).
  void performChanges(std::function<void(AssetChangeRequests&)> changes, ChangeCompletion completion);

  // Reads the folders again now; observers hear of any difference.
  void reload();

 private:
  std::shared_ptr<const LibraryContents> contents() const;
  static bool accessAllowed();
  template <typename T>
  static typename FetchResult<T>::Source allowed(typename FetchResult<T>::Source source);
  void watchFolders();
  void notify(std::shared_ptr<const LibraryContents> before, std::shared_ptr<const LibraryContents> after);

  LibraryFolders folders_;
  LibraryScanner scanner_;
  mutable std::mutex mutex_;
  std::shared_ptr<const LibraryContents> contents_;
  std::mutex scanMutex_;  // one reading of the folders at a time
  std::vector<PhotoLibraryChangeObserver*> observers_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
  std::unique_ptr<QTimer> reloadTimer_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>();  // work posted to the main thread checks it
  std::shared_ptr<foundation::DispatchQueue> changesQueue_;  // last: drained before the rest goes
};

}  // namespace platform::photos
