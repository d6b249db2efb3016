// The notification extension run as its own program, against a local HTTPS server
// whose authority the program is told to trust.
#include "tests/support/EncodedPictures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::LocalHttpServer;

namespace {

// The result of one finished run. An exit code still at -1 means the program did not start or did
// not finish in time, so a test that expects 0 or 1 fails either way.
struct ExtensionRun {
  int exitCode = -1;
  QByteArray output;
  QByteArray errors;

  // The one JSON object written, or an empty one when there was not exactly one.
  QJsonObject shown() const {
    // Trimming drops the newline that ends the output, which would otherwise count as a second,
    // empty line. Empty output still gives one empty line; that fails to parse and so also comes
    // back as an empty object. An object spread over several lines counts as not shown.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    if (lines.size() != 1) return {};
    return QJsonDocument::fromJson(lines.first()).object();
  }
};

// An undefined value leaves the "my-attachment" key out altogether, while an empty text or a
// number is put in as it is. The tests can so tell a missing key from an unusable one.
QJsonObject contentWithAttachment(const QJsonValue& attachment) {
  QJsonObject userInfo{{"aps", QJsonObject{{"mutable-content", 1}}}, {"postId", "p-17"}};
  if (!attachment.isUndefined()) userInfo.insert("my-attachment", attachment);
  return {{"title", "New like"},
          {"body", "Ana liked your post"},
          {"sound", "default"},
          {"badge", 3},
          {"userInfo", userInfo}};
}

// The members are built in the order they stand: the server is handed the address of the identity,
// so the identity has to come before it, and it also outlives the server on the way down.
class NotificationExtensionTest : public testsupport::TemporaryHomeTest {
 protected:
  testsupport::TestTlsIdentity identity;
  LocalHttpServer server{&identity};
  QString folder = home.path() + "/attachments";
  // Kept apart from the other arguments so that a test can clear it and let the program choose the
  // folder itself.
  QStringList folderArguments{"--attachment-folder", folder};
  QString authorityFile = home.path() + "/authority.pem";

  void SetUp() override {
    QDir().mkpath(folder);
    QFile file(authorityFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed, and its contents flushed, when it goes out of scope at the end of SetUp,
    // before a test starts the program that reads it.
    file.write(identity.authority().toPem());
  }

  // Feeds the content to the program's standard input and blocks until it exits. This overload
  // passes the bytes on untouched, so a test can send text that is not valid JSON.
  ExtensionRun run(const QByteArray& content, double budgetSeconds = 20, bool trustServer = true) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (trustServer) environment.insert("VOCALYNE_NOTIFICATION_CA_FILE", authorityFile);
    process.setProcessEnvironment(environment);
    // The budget travels as text: 20 becomes "20", 1e300 becomes "1e+300", and the values that are
    // no numbers become "nan" and "inf".
    process.start(NOTIFICATION_EXTENSION_PROGRAM,
                  folderArguments + QStringList{"--time-budget", QString::number(budgetSeconds)});
    process.write(content);
    // Closing the channel gives the program its end of input once the content is written; a reader
    // that waits for the end would otherwise hang until the timeout below.
    process.closeWriteChannel();
    ExtensionRun result;
    // The minute is well above the default budget of 20 s, so a program that keeps to its budget
    // is not cut off here.
    if (!process.waitForFinished(60000)) return result;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
  }
  ExtensionRun run(const QJsonObject& content, double budgetSeconds = 20, bool trustServer = true) const {
    return run(QJsonDocument(content).toJson(), budgetSeconds, trustServer);
  }

  // Hidden files are listed too, so a leftover download under a name that starts with a dot is
  // also counted.
  QStringList filesLeft() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
  // The file of the one attachment shown, or an empty text.
  static QString attachedFile(const ExtensionRun& run) {
    // Each step yields an empty value when the one before it is missing, so a run without
    // attachments ends in an empty text and needs no checks in between.
    return QUrl(run.shown().value("attachments").toArray().at(0).toObject().value("url").toString()).toLocalFile();
  }
};

}  // namespace

TEST_F(NotificationExtensionTest, ContentWithoutAFetchableAddressIsShownAsItCameWithoutAnyRequest) {
  const struct {
    const char* name;
    QJsonValue attachment;
  } cases[] = {
      {"no key", QJsonValue::Undefined},
      {"empty address", ""},
      {"not text", 42},
      {"no address at all", "::not an address::"},
      {"a local file", "file:///etc/hostname"},
      {"another scheme", "ftp://127.0.0.1/picture.png"},
      {"plain http to another host", "http://pictures.example/picture.png"},
  };
  for (const auto& c : cases) {
    const QJsonObject content = contentWithAttachment(c.attachment);
    const ExtensionRun result = run(content);
    EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.errors.constData();
    // The parsed objects are compared, so key order and spacing do not matter. Two objects
    // written, or none, make shown() empty and fail here too.
    EXPECT_EQ(result.shown(), content) << c.name << ": " << result.output.constData();
    EXPECT_TRUE(filesLeft().isEmpty()) << c.name;
  }
  // Checked once after the loop, because the server's list spans the runs of all the cases.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(NotificationExtensionTest, AFailedDownloadShowsTheContentOnceAsItCameAndLeavesNoFile) {
  const QByteArray picture = testsupport::encodedPicture({64, 32}, "PNG");
  // That is 10,485,761 bytes, a single byte over 10 MiB, so a limit of that size is passed by the
  // smallest possible amount.
  const qint64 pastTheLimit = 10 * 1024 * 1024 + 1;
  const struct {
    const char* name;
    LocalHttpServer::Response response;
    double budgetSeconds;
  } cases[] = {
      {"an HTML error page",
       {404,
        "<html><body>Not found</body></html>",
        LocalHttpServer::Length::Announced,
        0,
        {{"Content-Type", "text/html"}}},
       20},
      {"an HTML page with success", {200, "<html><body>Hello</body></html>"}, 20},
      {"a picture cut short", {200, picture, LocalHttpServer::Length::Truncated}, 20},
      {"an announced length past the limit",
       LocalHttpServer::Response::generated(pastTheLimit, LocalHttpServer::Length::Announced), 20},
      {"an unannounced length past the limit",
       LocalHttpServer::Response::generated(pastTheLimit, LocalHttpServer::Length::Unannounced), 20},
      // Long enough for a slow build under load to reach the server, far too short for the trickle.
      {"the time running out",
       {200, testsupport::encodedPicture({640, 320}, "PNG"), LocalHttpServer::Length::Trickled},
       4},
  };
  for (const auto& c : cases) {
    // Each case gets a path of its own, for example "/an-HTML-error-page.png", so that its request
    // count below is not mixed with those of the other cases.
    const QString path = QStringLiteral("/%1.png").arg(QString::fromLatin1(c.name).replace(' ', '-'));
    server.serve(path, c.response);
    const QJsonObject content = contentWithAttachment(server.url(path).toString());
    const ExtensionRun result = run(content, c.budgetSeconds);
    EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.errors.constData();
    EXPECT_EQ(result.shown(), content) << c.name << ": " << result.output.constData();
    // Unchanged content alone would also come from a program that did not try. One request shows
    // that the download was attempted, and that it was not repeated after failing.
    EXPECT_EQ(server.requestCount(path), 1) << c.name;
    EXPECT_TRUE(filesLeft().isEmpty()) << c.name << ": " << filesLeft().join(", ").toStdString();
  }
}

TEST_F(NotificationExtensionTest, APictureIsAttachedByteForByteUnderTheJpegHintInPlaceOfEarlierAttachments) {
  const QByteArray picture = testsupport::encodedPicture({64, 32}, "PNG");
  server.serve("/picture.png", picture);
  QJsonObject content = contentWithAttachment(server.url("/picture.png").toString());
  // An attachment already in the content, there to show that the new one replaces the list and is
  // not appended to it.
  content.insert("attachments", QJsonArray{QJsonObject{{"identifier", "old"}, {"url", "file:///tmp/old.png"}}});

  const ExtensionRun result = run(content);

  const QString file = attachedFile(result);
  // Six characters of the name differ from run to run, so the test matches a pattern and takes the
  // actual path from the output.
  EXPECT_TRUE(QRegularExpression("^NotifyImage-\\w{6}\\.jpeg$").match(QFileInfo(file).fileName()).hasMatch())
      << file.toStdString();
  // A copy of the input in which only the attachments are exchanged; comparing whole objects also
  // proves that title, badge and payload came through unchanged.
  QJsonObject expected = content;
  expected.insert("attachments", QJsonArray{QJsonObject{{"identifier", "image"},
                                                        {"url", QUrl::fromLocalFile(file).toString()},
                                                        {"typeHint", "public.jpeg"}}});
  EXPECT_EQ(result.exitCode, 0) << result.errors.constData();
  EXPECT_EQ(result.shown(), expected) << result.output.constData();
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), picture);
  // The attached picture is the only file in the folder, so no partial or second copy stayed
  // beside it.
  EXPECT_EQ(filesLeft(), QStringList{QFileInfo(file).fileName()});
}

// A link planted in the folder under the name the picture once had is never
// written through: the picture goes to a file made anew, and the link's target
// keeps what it held.
TEST_F(NotificationExtensionTest, ALinkPlantedInTheFolderIsNeverWrittenThrough) {
  const QByteArray picture = testsupport::encodedPicture({16, 16}, "PNG");
  server.serve("/picture.png", picture);
  const QString target = home.writeFile("precious.txt", "the user's own words");
  ASSERT_TRUE(QFile::link(target, folder + "/NotifyImage.jpeg"));

  const ExtensionRun result = run(contentWithAttachment(server.url("/picture.png").toString()));

  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "the user's own words");
  // The planted link is still there with its old target: it was neither removed nor replaced by
  // the picture.
  EXPECT_EQ(QFileInfo(folder + "/NotifyImage.jpeg").symLinkTarget(), target);
  const QString file = attachedFile(result);
  ASSERT_FALSE(file.isEmpty()) << result.output.constData();
  EXPECT_FALSE(QFileInfo(file).isSymLink());
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), picture);
}

// Without a folder named, the picture goes where no other user may look or plant.
TEST_F(NotificationExtensionTest, ByDefaultThePictureGoesToAFolderOnlyTheUserMayEnter) {
  server.serve("/picture.png", testsupport::encodedPicture({16, 16}, "PNG"));
  // Drops both the option and its value. The program inherits this process's environment, so the
  // runtime folder read below is the same one it sees.
  folderArguments.clear();

  const ExtensionRun result = run(contentWithAttachment(server.url("/picture.png").toString()));

  const QString attachmentFolder = QFileInfo(attachedFile(result)).absolutePath();
  EXPECT_TRUE(attachmentFolder.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + '/'))
      << attachmentFolder.toStdString() << ": " << result.output.constData();
  const QFileInfo info(attachmentFolder);
  EXPECT_TRUE(info.isDir());
  EXPECT_EQ(info.ownerId(), getuid());
  // Qt reports the current user's rights in bits separate from the owner's. With those masked out,
  // exactly 0700 must remain; a single group or other bit fails the comparison.
  EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(NotificationExtensionTest, AServerOfAnAuthorityNotTrustedGivesNoPicture) {
  server.serve("/picture.png", testsupport::encodedPicture({8, 8}, "PNG"));
  const QJsonObject content = contentWithAttachment(server.url("/picture.png").toString());

  // The default budget has to be written out to reach the last argument, which keeps the test
  // authority from being named to the program.
  const ExtensionRun result = run(content, 20, false);

  EXPECT_EQ(result.shown(), content) << result.output.constData();
  EXPECT_TRUE(filesLeft().isEmpty());
}

// The authority file is named from outside: anything but a small regular file ends
// the run at once with the reason, before the content is read.
TEST_F(NotificationExtensionTest, AnAuthorityFileThatIsNoSmallRegularFileIsRefusedWithTheReason) {
  const QString fifo = home.path() + "/fifo.pem";
  // Opening a FIFO for reading normally blocks until a writer comes, so a program that simply
  // opened it would hang and leave the exit code at -1.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct {
    const char* name;
    QString target;
  } cases[] = {
      {"a link to /dev/zero", "/dev/zero"},
      {"a link to a FIFO without a writer", fifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Creating a link fails when the name is taken. The first turn removes the file from SetUp,
    // the second only the earlier link, not what it points to.
    ASSERT_TRUE(QFile::remove(authorityFile));
    ASSERT_TRUE(QFile::link(c.target, authorityFile));
    // This content asks for no download and would otherwise be shown with exit code 0, so the
    // refusal can only come from the authority file.
    const ExtensionRun result = run(contentWithAttachment(QJsonValue::Undefined));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.output.isEmpty());
    EXPECT_TRUE(result.errors.contains("not a regular file")) << result.errors.constData();
  }
}

TEST_F(NotificationExtensionTest, ATimeBudgetThatIsNoSpanOfSecondsIsRefused) {
  // A negative, an undefined and an infinite span, and one that is finite but far beyond what a
  // 64-bit count of milliseconds can hold (about 9.2e18).
  for (const double budget : {-1.0, qQNaN(), qInf(), 1e300}) {
    const ExtensionRun result = run(contentWithAttachment(QJsonValue::Undefined), budget);
    EXPECT_EQ(result.exitCode, 1) << budget;
    EXPECT_TRUE(result.output.isEmpty()) << budget;
    EXPECT_TRUE(result.errors.contains("time budget")) << budget << ": " << result.errors.constData();
  }
}

TEST_F(NotificationExtensionTest, ContentThatIsNotANotificationIsRefusedWithAReasonAndNothingShown) {
  const struct {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"not JSON", "{\"title\": "},
      {"not an object", "[1, 2]"},
      {"a payload that is no dictionary", R"({"title": "x", "userInfo": "my-attachment"})"},
  };
  for (const auto& c : cases) {
    // The raw bytes go in here. Unlike a failed download, which still shows the content and exits
    // with 0, input of the wrong shape must give exit code 1 and no output at all.
    const ExtensionRun result = run(c.content);
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_TRUE(result.output.isEmpty()) << c.name;
    EXPECT_FALSE(result.errors.isEmpty()) << c.name;
  }
}
