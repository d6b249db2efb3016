#include "SonbrixKit/account/SBUserLoginController.h"
#include "platform/foundation/UserFolders.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/shareoptions/SBAppLoginShareControl.h"
#include "studio/shareoptions/SBAppLoginWithShareController.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBAppShareCell.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "tests/app/StudioRoadTest.h"
#include "tests/support/ImageProbe.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

using namespace platform::ui;
using platform::services::MailComposer;
using roadtest::studioRoadTakeSeconds;

namespace {

// The editor's share options as a person without an account meets them, once a take
// is in, in a phone window and in a wide one. A mail client is there; a browser only
// when a test says so.
class SBVocalyneShareRoadTest : public roadtest::SBVocalyneStudioWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SBVocalyneStudioWindowTest::SetUp());
    MailComposer::shared().setCanSendMail(true);
    MailComposer::shared().setHandOver([this](const MailComposer::Message&) {
      ++mailsHandedOver;
      return true;
    });
    Application::shared().setURLOpener([this](const QUrl& url) {
      opened << url;
      return browser;
    });
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
    ASSERT_NO_FATAL_FAILURE(acceptTake());
    ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
    ASSERT_TRUE(settleUntil([&] { return tilesShown(); })) << "the share options open";
  }
  void TearDown() override {
    MailComposer::shared().setHandOver({});
    MailComposer::shared().setCanSendMail(false);
    SBVocalyneStudioRoadTest::TearDown();
  }
  SBAppPostOptionsShareController* grid() const {
    return dynamic_cast<SBAppPostOptionsShareController*>(stack().topViewController());
  }
  // The share options on top, nothing over them, their tiles in sight and answering.
  bool tilesShown() {
    if (!grid() || window->topPresentedViewController() != window->rootViewController()->presentedViewController())
      return false;
    window->layoutIfNeeded();
    const View* email = driver.find(QStringLiteral("EMAIL"));
    return takesInput() && email && driver.isVisible(*email);
  }
  MailComposeViewController* mailSheet() const {
    return dynamic_cast<MailComposeViewController*>(window->topPresentedViewController());
  }

  int mailsHandedOver = 0;
  QList<QUrl> opened;
  bool browser = false;
};

// The mail sheet goes on every answer: Send hands the video to the mail client, Cancel
// and Escape send nothing; each time the share options are back.
TEST_P(SBVocalyneShareRoadTest, TheEmailSheetClosesOnSendCancelAndEscape) {
  struct Answer {
    const char* name;
    std::function<void()> give;
    int mailsAfter;
  };
  const Answer answers[] = {
      {"Send", [&] { ASSERT_TRUE(driver.tap(QStringLiteral("Send"))); }, 1},
      {"Cancel", [&] { ASSERT_TRUE(driver.tap(QStringLiteral("Cancel"))); }, 1},
      {"Escape", [&] { ASSERT_TRUE(window->sendKey(Qt::Key_Escape, {})); }, 1},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    ASSERT_TRUE(driver.tap(QStringLiteral("EMAIL")));
    ASSERT_TRUE(settleUntil([&] { return mailSheet() && takesInput(); }, 180)) << "the mail sheet opens";
    EXPECT_EQ(mailSheet()->attachments().size(), 1);
    window->layoutIfNeeded();
    ASSERT_NO_FATAL_FAILURE(answer.give());
    EXPECT_TRUE(settleUntil([&] { return !mailSheet() && tilesShown(); }, 10)) << "the sheet closes";
    EXPECT_EQ(mailsHandedOver, answer.mailsAfter);
  }
  // The mail that went out was handed to the mail client, which is what the texts say.
  EXPECT_EQ(grid()->mainShareView().shareLabel().text(), QStringLiteral("Mail opened"));
  EXPECT_EQ(grid()->mainShareView().audioShareView().headerLabel().text(),
            QStringLiteral("Your video is in a new mail, get your audio file:"));
}

// Each share says what became of the video, never "Shared" when no service got it: the
// camera roll's save says where it went; Email without a mail client offers the share
// sheet, whose Copy puts on the clipboard a file named after the project that stays
// when the next render replaces the share folder's file.
TEST_P(SBVocalyneShareRoadTest, TheTextsSayWhatHappenedAndACopyIsAFileThatStays) {
  const auto badge = [&] { return grid()->mainShareView().shareLabel().text(); };
  const auto header = [&] { return grid()->mainShareView().audioShareView().headerLabel().text(); };
  ASSERT_TRUE(driver.tap(QStringLiteral("CAMERA ROLL")));
  ASSERT_TRUE(settleUntil([&] { return !badge().isEmpty() && tilesShown(); }, 180));
  EXPECT_EQ(badge(), QStringLiteral("Saved"));
  EXPECT_TRUE(header().startsWith(QStringLiteral("Saved to "))) << header().toStdString();

  MailComposer::shared().setCanSendMail(false);
  ASSERT_TRUE(driver.tap(QStringLiteral("EMAIL")));
  ASSERT_TRUE(settleUntil([&] { return driver.find(QStringLiteral("Copy")) != nullptr && takesInput(); }, 180));
  ASSERT_TRUE(driver.tap(QStringLiteral("Copy")));
  ASSERT_TRUE(settleUntil([&] { return badge() == QStringLiteral("Copied") && tilesShown(); }, 30))
      << badge().toStdString();
  const QString documents = platform::foundation::UserFolders::documents();
  EXPECT_EQ(header(), QStringLiteral("Saved to %1 and copied, get your audio file:")
                          .arg(platform::foundation::UserFolders::shownPath(documents)));
  EXPECT_FALSE(header().contains(QStringLiteral("shared"))) << header().toStdString();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(copied && copied->hasUrls());
  ASSERT_EQ(copied->urls().size(), 1);
  const QFileInfo file(copied->urls().front().toLocalFile());
  EXPECT_EQ(file.absolutePath(), QDir(documents).absolutePath());
  EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Vocalyne project "))) << file.fileName().toStdString();
  EXPECT_TRUE(file.isFile() && !file.isSymLink() && file.size() > 0) << "a file of its own, not a link to the render";
}

// A file destination without its app and without a browser: the file is saved where a
// person finds it, named after the project, and the texts say so, with no page that
// opened and no claim that anything was shared.
TEST_P(SBVocalyneShareRoadTest, WithoutABrowserTheTextsSayWhereTheFileIsAndThatNoPageOpened) {
  ASSERT_TRUE(driver.tap(QStringLiteral("TIKTOK")));
  ASSERT_TRUE(settleUntil([&] { return alert() && takesInput(); }, 180));
  const QString folder = platform::foundation::UserFolders::documents();
  const QStringList saved = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files);
  ASSERT_EQ(saved.size(), 1) << "one file in the person's Documents folder";
  EXPECT_TRUE(saved[0].startsWith(QStringLiteral("Vocalyne project "))) << saved[0].toStdString();
  const QString message = alert()->message();
  EXPECT_TRUE(message.contains(platform::foundation::UserFolders::shownPath(folder))) << message.toStdString();
  EXPECT_TRUE(message.contains(saved[0])) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("page that opened"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("https://www.tiktok.com/upload"))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral(".local/share"))) << message.toStdString();

  // The folder is asked to open; with nothing to open it, a notice says where the file is.
  opened.clear();
  ASSERT_TRUE(driver.tap(QStringLiteral("Show in Folder")));
  ASSERT_TRUE(settleUntil([&] { return alert() && alert()->message() != message && takesInput(); }));
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
  EXPECT_TRUE(alert()->message().contains(QDir(folder).filePath(saved[0]))) << alert()->message().toStdString();
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  ASSERT_TRUE(settleUntil([&] { return !alert(); }));
  const QString header = grid()->mainShareView().audioShareView().headerLabel().text();
  EXPECT_FALSE(header.contains(QStringLiteral("shared"))) << header.toStdString();
  EXPECT_TRUE(
      header.startsWith(QStringLiteral("Saved to %1").arg(platform::foundation::UserFolders::shownPath(folder))))
      << header.toStdString();
}

// The service's tile opens the editor's sign-in with Skip & Save; closing it leads back
// to the share options, whose tiles answer again.
TEST_P(SBVocalyneShareRoadTest, ClosingTheServicesSignInLeadsBackToTheShareOptions) {
  ASSERT_TRUE(driver.tap(QStringLiteral("VOCALYNE")));
  const auto signIn = [&] {
    return dynamic_cast<SBAppLoginWithShareController*>(window->topPresentedViewController());
  };
  ASSERT_TRUE(settleUntil([&] { return signIn() && takesInput(); }));
  ASSERT_TRUE(driver.isVisible(signIn()->loginShareControl())) << "the sign-in offers Skip & Save";
  ASSERT_TRUE(driver.tap(signIn()->loginController()->closeButton()));
  ASSERT_TRUE(settleUntil([&] { return tilesShown(); })) << "the share options are back";
  ASSERT_TRUE(driver.tap(QStringLiteral("VOCALYNE")));
  EXPECT_TRUE(settleUntil([&] { return signIn() != nullptr; })) << "and their tiles answer";
}

// While the video renders for a tile, the progress panel is whole in sight with its
// percentage showing, and no tile lies under it. In a phone window and a wide one, the
// first time and when the tiles are shared again under the audio offer, every tile
// shows its picture and its label whole; in a window too short to hold them all beside
// the panel, the tiles give it room and the rest scroll.
TEST_P(SBVocalyneShareRoadTest, TheRenderingRingCoversNoTile) {
  SBAppPostOptionsShareView& shareView = grid()->mainShareView();
  SBShareOptionProgressPanel& panel = shareView.shareProgressView();
  CollectionView& tiles = shareView.shareCollectionView();
  const QSizeF otherWindow = GetParam().width() < 1000 ? QSizeF(1280, 720) : QSizeF(375, 667);
  const auto inWindow = [](const View& view) { return view.convertRect(view.bounds(), nullptr); };
  const auto expectRingBesideTheTiles = [&](const char* situation, bool everyTileWhole) {
    SCOPED_TRACE(situation);
    window->layoutIfNeeded();
    driver.finishAnimations();
    const QImage shot = driver.screenshot();
    ASSERT_TRUE(driver.isVisible(panel));
    const QRectF ring = inWindow(panel);
    EXPECT_TRUE(inWindow(shareView).contains(ring)) << "the panel is whole in sight";
    EXPECT_GE(testsupport::contrastWithin(shot, inWindow(panel.progressLabel()).toAlignedRect()), 4.5)
        << "its percentage shows";
    const QRectF shown = inWindow(tiles);
    ASSERT_GT(tiles.numberOfItems(0), 0);
    for (int item = 0; item < tiles.numberOfItems(0); ++item) {
      const QRectF tile = tiles.convertRect(tiles.frameForItem({0, item}), nullptr);
      EXPECT_FALSE((tile & shown).intersects(ring)) << "tile " << item;
      if (!everyTileWhole) continue;
      const auto* cell = dynamic_cast<const SBAppShareCell*>(tiles.cellForItem({0, item}));
      ASSERT_TRUE(cell) << "tile " << item << " is on screen";
      const std::string name = cell->optionLabel().text().toStdString();
      for (const View* part : std::initializer_list<const View*>{&cell->optionImageView(), &cell->optionLabel()}) {
        EXPECT_TRUE(shown.contains(inWindow(*part))) << name << ": whole in the tiles' area";
        EXPECT_FALSE(inWindow(*part).intersects(ring)) << name << ": clear of the panel";
      }
      EXPECT_GE(testsupport::contrastWithin(shot, inWindow(cell->optionLabel()).toAlignedRect()), 3)
          << name << ": the label shows";
    }
  };
  ASSERT_TRUE(driver.tap(QStringLiteral("CAMERA ROLL")));
  ASSERT_TRUE(settleUntil([&] { return driver.isVisible(panel); }, 180));
  expectRingBesideTheTiles("the test's window", true);
  window->transitionToSize(otherWindow);
  expectRingBesideTheTiles("the other window", true);
  window->transitionToSize({GetParam().width(), 420});
  expectRingBesideTheTiles("a short window", false);
  window->transitionToSize(GetParam());
  ASSERT_TRUE(settleUntil([&] { return panel.isHidden() && tilesShown(); }, 180)) << "the video is saved";

  ASSERT_TRUE(driver.tap(QStringLiteral("EMAIL")));
  ASSERT_TRUE(settleUntil([&] { return driver.isVisible(panel) || mailSheet(); }, 180));
  ASSERT_FALSE(mailSheet()) << "the ring shows while the video renders";
  ASSERT_FALSE(shareView.audioShareView().isHidden()) << "the tiles are shared again under the audio offer";
  expectRingBesideTheTiles("shared again", true);
  window->transitionToSize(otherWindow);
  expectRingBesideTheTiles("shared again in the other window", true);
  window->transitionToSize(GetParam());
  ASSERT_TRUE(settleUntil([&] { return mailSheet() && takesInput(); }, 180));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  EXPECT_TRUE(settleUntil([&] { return !mailSheet() && tilesShown(); }, 10));
}

INSTANTIATE_TEST_SUITE_P(Windows, SBVocalyneShareRoadTest, roadtest::studioWindows(), roadtest::studioWindowName);

}  // namespace
