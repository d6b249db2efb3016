#include "platform/services/DesktopMailClient.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform::services;

namespace {

// A mail client that writes each argument it was started with on a line of its own,
// the whole list at once.
class DesktopMailClientTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    program = home.writeFile(QStringLiteral("xdg-email"),
                             "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$0.part\"\n"
                             "mv \"$0.part\" \"$0.args\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QStringList startedWith() const {
    QFile file(program + QStringLiteral(".args"));
    if (!testsupport::runLoopUntil([&] { return file.exists(); }, 20)) return {};
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                          : QStringList();
  }
  QString program;
};

}  // namespace

TEST_F(DesktopMailClientTest, TheMailClientGetsTheMessageAndEachAttachmentAsAPrivateFile) {
  const QString folder = home.path() + QStringLiteral("/attachments");
  const DesktopMailClient client(program, folder);
  const QByteArray video(300000, 'v');
  ASSERT_TRUE(client.open({{"friend@example.org"},
                           "Vocalyne App!",
                           "Our duet; it's \"live\" & $HOME",
                           false,
                           {{video, "video/mp4", "../../VocalyneVideo.mp4"}}}));
  const QStringList arguments = startedWith();
  ASSERT_EQ(arguments.size(), 8) << arguments.join('|').toStdString();
  EXPECT_EQ(arguments.mid(0, 5),
            (QStringList{"--utf8", "--subject", "Vocalyne App!", "--body", "Our duet; it's \"live\" & $HOME"}))
      << "the text reaches the client as it is, through no shell";
  EXPECT_EQ(arguments[5], "--attach");
  const QFileInfo attached(arguments[6]);
  EXPECT_EQ(attached.fileName(), "VocalyneVideo.mp4") << "a name from the message places nothing elsewhere";
  EXPECT_TRUE(attached.absoluteFilePath().startsWith(folder + '/'));
  QFile file(attached.absoluteFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), video);
  EXPECT_EQ(QFileInfo(attached.absolutePath()).permissions() & 0x0077, 0) << "the folder is the user's only";
  EXPECT_EQ(arguments[7], "friend@example.org");
}

TEST_F(DesktopMailClientTest, AClientThatCannotStartIsAFailedSend) {
  const DesktopMailClient client(home.path() + QStringLiteral("/no-such-program"), home.path());
  EXPECT_FALSE(client.open({{}, "Subject", "Body"}));
  MailComposer& mail = MailComposer::shared();
  mail.setCanSendMail(true);
  mail.setHandOver([&client](const MailComposer::Message& message) { return client.open(message); });
  EXPECT_FALSE(mail.send({{}, "Subject", "Body"})) << "the composer reports the failure";
  mail.setHandOver({});
  mail.setCanSendMail(false);
}
