/*
 * Feeds the running program what can reach it from outside, namely opened files, links, pushes,
 * answers of the push service, log lines and command line options, and checks what it takes and
 * what it refuses. The fixture installs the host services and shows the root screen, and the tests
 * then call the session host, the push registration or the delegate directly, without a launch.
 * Refusals are answered at once, while alerts, tokens and file contents come over later turns of
 * the run loop, so the tests run the loop before checking those.
 */
#include "SonbrixKit/core/session/SBSession.h"
#include "app/SBAppDelegate.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppLaunch.h"
#include "app/SBAppPushRegistration.h"
#include "app/SBAppSessionHost.h"
#include "app/SBAppSonbrixHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/PushService.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using platform::services::PushService;
using platform::ui::Application;

// "group/key" -> value of a desktop entry file, whose values are lists separated by ";".
QMap<QString, QString> desktopEntryValues(const QString& path) {
  // The group's name is its header without the brackets: "[Desktop Entry]" has 15 characters, and
  // the 13 from the second on are kept. Lines without a key before "=" are passed over, and a key
  // given twice keeps its last value.
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QMap<QString, QString> values;
  QString group;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    if (line.startsWith('[')) group = line.mid(1, line.size() - 2);
    // Cutting at the first "=" keeps a value whole when it contains one itself.
    const qsizetype equals = line.indexOf('=');
    if (equals > 0) values.insert(group + "/" + line.left(equals), line.mid(equals + 1));
  }
  return values;
}

// The spaces around the endpoint belong to these two texts, so what stands between them is the
// endpoint itself, with nothing to trim.
const QString refusalPrefix = "Invalid parameter: Token Reason: Endpoint ";
const QString refusalSuffix = " already exists with the same Token, but different attributes.";

// The program's host over its social root, the service's web host configured.
class SBAppEntryPointsTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    // Web links are judged against this host, so it is set before the services are installed and
    // the root screen is built.
    qputenv("VOCALYNE_SONBRIX_WEBHOST", "www.sonbrix.example");
    SBAppHostServices::install();
    window->setRootViewController(SBAppLaunch::rootScreen());
    window->makeKeyAndVisible();
    PushService::shared().records().clear();
    PushService::shared().answerWith(nullptr);
  }
  // Takes back what is shared by the process. The push answer has to go because one test's handler
  // refers to a local variable of that test; the application is reset because tests change its
  // badge.
  void TearDown() override {
    qunsetenv("VOCALYNE_SONBRIX_WEBHOST");
    PushService::shared().answerWith(nullptr);
    SBHostServices::install({});
    Application::resetShared();
  }
  platform::ui::ViewController* presented() const { return window->rootViewController()->presentedViewController(); }
  static QString inbox() { return platform::foundation::StandardPaths::documents() + "/Inbox"; }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
};

TEST_F(SBAppEntryPointsTest, AudioFilesOpenedWithTheProgramAreImportedWhateverTheCaseOfTheirExtension) {
  auto host = SBAppSessionHost::shared();
  for (const QString name : {"song.MP3", "take.m4a", "loop.Wav", "clip.mov", "notes.txt"}) {
    // Written for the lower-case names in this list: the first three are expected as audio, the
    // last two are not.
    const bool audio = !name.endsWith(".mov") && !name.endsWith(".txt");
    SCOPED_TRACE(name.toStdString());
    const QString path = home.writeFile(name, "sound");
    EXPECT_EQ(host->handleOpenURL(QUrl::fromLocalFile(path)), audio);
    // The answer and the inbox have to agree, so a refused file leaves no copy behind.
    EXPECT_EQ(QFile::exists(inbox() + "/" + name), audio);
  }
  // A second file of the same name is kept beside the first, and a plain path works as a file.
  host->handleLaunchArguments({home.writeFile("song.MP3", "other sound")});
  // The number goes before the extension, so the second song.MP3 becomes song-1.MP3. Its contents
  // tell it from the first.
  QFile copy(inbox() + "/song-1.MP3");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "other sound");
}

TEST_F(SBAppEntryPointsTest, OnlyLinksOfTheAppsSchemeAndPostLinksOfTheWebHostAreTaken) {
  auto host = SBAppSessionHost::shared();
  EXPECT_FALSE(host->handleOpenURL(QUrl("otherapp://open?id=P1")));
  // The accepted form is /user/p/post. These paths miss it in one way apiece: another middle part,
  // no user, and a part too many in front.
  for (const char* path : {"/anna/q/P9", "/p/P9", "/x/anna/p/P9"}) {
    EXPECT_FALSE(host->handleOpenURL(QUrl(QString("https://www.sonbrix.example") + path))) << path;
  }
  EXPECT_FALSE(host->handleOpenURL(QUrl("https://elsewhere.example/anna/p/P9")));
  EXPECT_EQ(presented(), nullptr) << "nothing opens";
  testsupport::runLoopFor(0.05);
  const auto* said = dynamic_cast<platform::ui::AlertController*>(presented());
  ASSERT_TRUE(said) << "a link that cannot be followed is said once what shows has settled";
  EXPECT_EQ(said->message(), "This link cannot be opened.");
  // The alert has to be gone before the last check, which asks merely that something is presented
  // and would otherwise be met by the alert.
  window->rootViewController()->dismiss(false);

  EXPECT_TRUE(host->handleOpenURL(QUrl("https://www.sonbrix.example/anna/p/P9")));
  EXPECT_NE(presented(), nullptr);
}

TEST_F(SBAppEntryPointsTest, APushWhileActiveOnlyResetsTheBadge) {
  // Any number but zero would do, so that the reset can be seen.
  Application::shared().setApplicationIconBadgeNumber(4);
  EXPECT_TRUE(SBAppSessionHost::shared()->didReceiveRemoteNotification({{"action", "like"}}));
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(presented(), nullptr);
}

TEST_F(SBAppEntryPointsTest, OnlyTheEndpointOfTheServicesExactRefusalIsStoredAsThePushToken) {
  struct Case {
    QString message;
    QString endpoint;
  };
  // The endpoint is read when both the text before it and the text after it are there. With one of
  // them missing the result is empty, even though "ep-78" or "ep-79" can be seen in the message.
  for (const Case& refusal : {Case{refusalPrefix + "ep-77" + refusalSuffix, "ep-77"}, Case{refusalPrefix + "ep-78", ""},
                              Case{"ep-79" + refusalSuffix, ""}, Case{"Throttled: slow down", ""}, Case{"", ""}}) {
    SCOPED_TRACE(refusal.message.toStdString());
    EXPECT_EQ(SBAppPushRegistration::endpointFromRefusal(refusal.message), refusal.endpoint);
  }

  auto& settings = SBVocalyneSettings::sharedSettings();
  PushService::shared().answerWith([](const PushService::Request&) {
    return PushService::Answer{{}, "Throttled: slow down", true};
  });
  SBAppPushRegistration::registerDevice("U1");
  // A token that stays empty gives no event to wait for, so the answer gets a fixed time to
  // arrive.
  testsupport::runLoopFor(0.05);
  EXPECT_TRUE(settings.pushToken().isEmpty());

  QString sentToken;
  // Keeps the token that was sent, to look for it in the log afterwards. Being equal to its own
  // upper-case form means that it holds no lower-case letters.
  PushService::shared().answerWith([&](const PushService::Request& request) {
    sentToken = request.token;
    EXPECT_EQ(request.token.size(), 64);
    EXPECT_EQ(request.token, request.token.toUpper());
    EXPECT_TRUE(request.customUserData.endsWith(", U1"));
    return PushService::Answer{{}, refusalPrefix + "ep-77" + refusalSuffix, true};
  });
  SBAppPushRegistration::registerDevice("U1");
  // The refusal says that the endpoint already exists, so the registration ends with that endpoint
  // stored, as if it had just been created.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return settings.pushToken() == "ep-77"; }));
  // The request is logged to a file on disk, and the device token must not be readable there.
  QFile requests(PushService::shared().records().filePath());
  ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
  EXPECT_FALSE(requests.readAll().contains(sentToken.toLatin1()));
}

TEST_F(SBAppEntryPointsTest, OnlyErrorLinesOfTheLibraryReachTheCrashReporter) {
  auto& crashLog = platform::services::CrashReporter::shared().records();
  // SetUp empties the push records but not these, so lines from earlier tests are cleared here
  // before counting.
  crashLog.clear();
  SBAppSonbrixHost::shared()->sb_log("WARN [SB]: slow answer [SBHTTPClient.cpp:80]");
  SBAppSonbrixHost::shared()->sb_log("ERROR [SB]: no answer [SBHTTPClient.cpp:90]");
  const auto lines = crashLog.records("log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines.front().details.value("line").toString().startsWith("ERROR"));
}

TEST(SBAppDesktopEntry, NamesTheSchemeAndEveryQuickActionTheProgramUnderstands) {
  const QString path = platform::foundation::Bundle::main().pathForResource("vocalyne", "desktop");
  ASSERT_FALSE(path.isEmpty());
  const QMap<QString, QString> entry = desktopEntryValues(path);
  EXPECT_TRUE(entry.value("Desktop Entry/MimeType").split(';').contains("x-scheme-handler/vocalynesb"));
  QStringList shortcuts;
  // A list ending in ";" would give an empty last action, which is skipped. The first word of a
  // command is the program, so the rest goes through the parser used at a start: "--view-activity"
  // comes back as the activity action.
  for (const QString& action : entry.value("Desktop Entry/Actions").split(';', Qt::SkipEmptyParts)) {
    const QStringList command = entry.value("Desktop Action " + action + "/Exec").split(' ');
    shortcuts << SBAppDelegate::LaunchOptions::fromArguments(command.mid(1)).shortcutItem;
  }
  EXPECT_EQ(shortcuts, QStringList({SBAppDelegate::recordNewAction, SBAppDelegate::viewActivityAction,
                                    SBAppDelegate::viewPlaylistsAction}));
}

// The file is read away from the main thread, only when it is a small regular file:
// a FIFO with no writer, a link to an endless device or a long file is refused with
// the reason, and neither hangs nor fills the memory.
TEST_F(SBAppEntryPointsTest, ARemoteNotificationFileOpensItsPushAndAFileWithoutOneIsRefusedWithTheReason) {
  // The word after the option is taken as its file, and what is left over is opened. Both relative
  // paths are made absolute from the current folder.
  const auto options = SBAppDelegate::LaunchOptions::fromArguments({"--remote-notification", "push.json", "song.mp3"});
  EXPECT_EQ(options.remoteNotificationFile, QDir::current().absoluteFilePath("push.json"));
  EXPECT_EQ(options.openArguments, QStringList{QDir::current().absoluteFilePath("song.mp3")})
      << "the file is the option's, not one to open";

  const QByteArray push = R"({"action": "like", "userId": "u3"})";
  const QString fifo = home.path() + "/fifo.json";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString zeros = home.path() + "/zeros.json";
  ASSERT_TRUE(QFile::link("/dev/zero", zeros));
  struct Case {
    const char* name;
    QString path;
    QString reason;  // empty when the push opens
  };
  // The files are written while this list is built. The deep one is well-formed, but its 5000
  // levels exceed the 1024 that Qt's JSON parser accepts. The long one has 64 * 1024 = 65536 bytes
  // of padding alone, so the JSON around it takes it past the bound.
  const Case cases[] = {
      {"a push", home.writeFile("push.json", push), ""},
      {"a list", home.writeFile("list.json", "[1, 2]"), "holds no JSON object"},
      {"broken JSON", home.writeFile("broken.json", "{\"action\":"), "holds no JSON object"},
      {"deep nesting", home.writeFile("deep.json", "{\"a\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"),
       "holds no JSON object"},
      {"a push past the bound",
       home.writeFile("long.json", R"({"action": "like", "pad": ")" + QByteArray(64 * 1024, 'x') + "\"}"),
       "larger than the 65536 bytes allowed"},
      {"a FIFO", fifo, "not a regular file"},
      {"a link to /dev/zero", zeros, "not a regular file"},
      {"a missing file", home.path() + "/none.json", "No such file"},
  };
  SBAppDelegate delegate;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, since several share a reason and an earlier case's line must
    // not count for a later one.
    const testsupport::LogCapture log;
    // The badge tells whether the push was opened: a push received while the program is active
    // sets it to 0, and a refused file leaves it at 4.
    Application::shared().setApplicationIconBadgeNumber(4);
    delegate.open(SBAppDelegate::LaunchOptions::fromArguments({"--remote-notification", c.path}));
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 4) << "opened on the main thread's own turn";
    if (c.reason.isEmpty()) {
      EXPECT_TRUE(testsupport::runLoopUntil([] { return Application::shared().applicationIconBadgeNumber() == 0; }));
      continue;
    }
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return testsupport::LogCapture::logged(c.reason); }))
        << log.messages().join('\n').toStdString();
    EXPECT_TRUE(testsupport::LogCapture::logged(c.path));
    // The reason has been logged by now; the extra turns give a push that was opened all the same
    // the time to show in the badge.
    testsupport::runLoopFor(0.05);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 4);
  }
}

}  // namespace
