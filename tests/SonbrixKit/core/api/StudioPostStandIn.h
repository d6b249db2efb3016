#pragma once

#include <QString>

class SBVideoContent;

namespace testsupport {
class LocalHttpServer;
}

namespace sonbrixtest {

class ReceivedUploads;

// What the service and its storage answer to the post "v77" a studio upload creates
// for the profile at `profile` (a path under `api`, such as "/v1/profiles/U1"): its
// creation with the storage URLs of its video and picture, its description, and the
// place of the takes' sound ("<api>/videos/v77/app-data/sound").
void serveStudioPost(testsupport::LocalHttpServer& service, testsupport::LocalHttpServer& storage, const QString& api,
                     const QString& profile);

// Checks that the service was asked to create that post in the studio's category, that
// the storage holds the content's video and picture, and the service (through
// `serviceUploads`) the takes' sound, byte for byte.
void expectStudioPostReceived(const testsupport::LocalHttpServer& service, const QString& api, const QString& profile,
                              const ReceivedUploads& storage, const ReceivedUploads& serviceUploads,
                              const SBVideoContent& content);

}  // namespace sonbrixtest
