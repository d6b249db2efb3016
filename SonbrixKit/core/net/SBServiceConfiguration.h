#pragma once

#include <QString>
#include <QStringList>

namespace platform::foundation {
class UserDefaults;
}

// Where the service is and who this client is: the API addresses of the four
// environments, the web hosts whose links open posts, the storage bucket's address,
// the streaming host and bucket of posts' audio, the image resize service's address, the client token and consumer
// secret, this app's id on the service, the analytics account, and the certificates the API host is pinned to. Every
// value is configuration, empty unless given: by the file "config/sonbrix.json" among the resources, then by the user
// defaults key "co.sonbrix.config.<name>", then by the environment variable "VOCALYNE_SONBRIX_<NAME>" (upper-case
// name), each later source winning. With no API address the session exists and sends nothing.
struct SBServiceConfiguration {
  QString apiBaseURL;
  QString stagingAPIBaseURL;
  QString testAPIBaseURL;
  QString localAPIBaseURL;
  QString webHost;
  QString stagingWebHost;
  QString storageBaseURL;
  // Where posts' audio streams are published: the streaming host ("host" or
  // "host:port") and the storage bucket its media sit in.
  QString streamingHost;
  QString streamingBucket;
  // The image resize service, which delivers a picture at the pixel size a view asks for.
  QString imageResizeBaseURL;
  QString clientToken;
  QString consumerSecret;
  // The service's id of this app, by which the user post lists leave out this app's
  // old unfeatured posts; none: no post is left out for its app.
  QString appId;
  // The in-house analytics service's account, for a host that drives its pipeline.
  QString analyticsUser;
  QString analyticsPassword;
  // The folder holding the ".vexa" certificates; the resource root when not given.
  QString pinnedCertificatesFolder;
  // Where users write to about their account, such as to have it closed.
  QString supportEmail;
  // The static image host of the featured-posts strip's placeholder pictures.
  QString staticImageBaseURL;
  // The service's own pages the library's information screen opens: its privacy
  // policy, the app's page in the store, and its accounts on outside networks (an
  // account name for the network's app, a web page for the browser).
  QString privacyPolicyURL;
  QString appStorePage;
  QString facebookPage;
  QString instagramAccount;
  QString instagramWebPage;
  QString twitterAccount;
  QString twitterWebPage;
  // What a YouTube handle is written after while a profile is edited: the video
  // network's domain followed by a slash ("youtube.com/").
  QString youTubeBaseURL;
  // The help centre's page of frequent questions, which the activity tab opens.
  QString faqPageURL;
  // The outside network Vine: its API, its media host and its web host.
  QString vineAPIBaseURL;
  QString vineMediaBaseURL;
  QString vineWebHost;
  // The outside network Instagram: the client id and redirect address registered
  // there, its API (ending in "/v1") and its web host.
  QString instagramClientId;
  QString instagramRedirectURI;
  QString instagramAPIBaseURL;
  QString instagramWebHost;
  // The app's official account on the service, whose playlist the radio offers to
  // everyone at first run: its profile id and its profile picture's address.
  QString officialAccountProfileId;
  QString officialAccountPictureURL;
  // "true", "yes", "on" or "1" has the social root's third tab list the partner apps
  // instead of handing over to the studio; off when empty.
  QString singleAppMode;

  static SBServiceConfiguration load(platform::foundation::UserDefaults& settings);

  // The production API host's name, the one host whose certificates are pinned.
  QString pinnedHostName() const;
  // The web hosts whose universal links open posts.
  QStringList webHosts() const;
  bool hasService() const { return !apiBaseURL.isEmpty(); }
  bool singleAppModeOn() const;
};
