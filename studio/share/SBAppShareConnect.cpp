/*
 * Starts shares through the static SBShareComposers functions and keeps no state of its own
 * between them. Each share method wraps the caller's delegate and a share type with
 * delegateCallbacks, so the answer goes back to that delegate under that type. The short
 * video-saving methods all end in sharePhotosLibrarySaveVideoDevice and differ in the share type
 * and in whether they pass a file name on.
 */
#include "studio/share/SBAppShareConnect.h"

#include <QDir>
#include <QRegularExpression>

SBAppShareConnect& SBAppShareConnect::sharedSocialManager() {
  // Built on the first call; C++ runs this construction once even when two threads arrive
  // together.
  static SBAppShareConnect connect;
  return connect;
}

QUrl SBAppShareConnect::assetImportFileURL(const QString& extension) {
  // The extension comes from the picked file's name: it must not reach the path
  // unless it is a plain short extension.
  static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
  // The base name is fixed, so two imports with the same extension get the same path: "mov" gives
  // SBAssetImportFileToCopy.mov, while "tar.gz" or an empty extension gives the bare name.
  QString name = QStringLiteral("SBAssetImportFileToCopy");
  if (plainExtension.match(extension).hasMatch()) name += QLatin1Char('.') + extension;
  return QUrl::fromLocalFile(QDir(URLForDocumentDirectoryForShare().toLocalFile()).filePath(name));
}

void SBAppShareConnect::requestAuthorizationAccessPHPhoto(std::function<void(int64_t status)> handler) {
  // The status is handed on as a plain number. An empty handler is allowed: the request is still
  // made and its answer dropped.
  SBShareComposers::requestAuthorizationAccessPHPhoto([handler](platform::photos::AuthorizationStatus status) {
    if (handler) handler(static_cast<int64_t>(status));
  });
}

void SBAppShareConnect::shareEmailWithViewController(const SBShareComposers::Presenter& presenter,
                                                     const QVariantMap& params, Delegate delegate) {
  SBShareComposers::presentMail(presenter, params, delegateCallbacks(*this, delegate, emailShareType));
}

bool SBAppShareConnect::shareSMSMessageWithViewController(const SBShareComposers::Presenter& presenter,
                                                          const QVariantMap& params, Delegate delegate) {
  return SBShareComposers::presentMessage(presenter, params, SBShareComposers::MessageAttachments::Attached,
                                          delegateCallbacks(*this, delegate, smsShareType));
}

bool SBAppShareConnect::shareFacebookMessageIOSWithViewController(const QVariantMap& params, Delegate delegate) {
  return SBShareComposers::shareOnNetwork(SBShareComposers::Network::Facebook, params,
                                          delegateCallbacks(*this, delegate, facebookShareType));
}

bool SBAppShareConnect::shareTwitterMessageIOSWithViewController(const QVariantMap& params, Delegate delegate) {
  return SBShareComposers::shareOnNetwork(SBShareComposers::Network::Twitter, params,
                                          delegateCallbacks(*this, delegate, twitterShareType));
}

void SBAppShareConnect::sharePhotosLibrarySaveVideoDevice(const QUrl& videoURL, int64_t shareType,
                                                          SaveCompletion completion, Delegate delegate,
                                                          const QString& fileName) {
  // The saver reports no asset URL, so an empty one fills the completion's third argument.
  SBShareComposers::saveVideo(
      videoURL, delegateCallbacks(*this, delegate, shareType),
      [completion](bool success, const QString& identifier) {
        if (completion) completion(success, identifier, QUrl());
      },
      fileName);
}

void SBAppShareConnect::sharePhotosLibrarySaveVideoCameraRoll(const QUrl& videoURL, SaveCompletion completion,
                                                              Delegate delegate) {
  sharePhotosLibrarySaveVideoDevice(videoURL, cameraRollShareType, std::move(completion), std::move(delegate));
}

void SBAppShareConnect::sharePhotosLibrarySaveVideoIG(const QUrl& videoURL, SaveCompletion completion,
                                                      Delegate delegate) {
  sharePhotosLibrarySaveVideoDevice(videoURL, instagramShareType, std::move(completion), std::move(delegate));
}

void SBAppShareConnect::sharePhotosLibrarySaveVideoWithType(int64_t shareType, const QUrl& videoURL,
                                                            SaveCompletion completion, Delegate delegate,
                                                            const QString& fileName) {
  // The share type comes first here but second in the method called, so the arguments change
  // places.
  sharePhotosLibrarySaveVideoDevice(videoURL, shareType, std::move(completion), std::move(delegate), fileName);
}
