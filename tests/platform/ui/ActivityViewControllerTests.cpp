/*
 * Drives a share sheet through simulated taps and checks which rows it offers for a link, a text
 * and a file, where a saved file lands and what copying leaves on the clipboard. The fixture puts
 * a sheet with one item over a plain screen and stores what the completion handler reports. A test
 * presents, taps a row by its name, lets the animations finish and only then reads the stored
 * report, the disk, the clipboard or the topmost presented controller.
 */
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/support/TemporaryHome.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::ui;

namespace {

// A share sheet over a plain screen, in a home of its own so saved files land in a
// documents folder the test owns.
class ActivityViewControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    // The screen has to be the window's root first, because present() shows the sheet from it.
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
  }
  // Detaches the screen while the window, the sheet and the fields the handler writes to still
  // exist: members are destroyed only after TearDown has returned.
  void TearDown() override { window->setRootViewController(nullptr); }

  // Each call replaces the held sheet with a fresh one, but reported and reportedCompleted keep
  // their old values until the new sheet's handler runs. A test that presents twice must not take
  // a leftover report for a new one.
  ActivityViewController& present(const QVariant& item) {
    sheet = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{{item, {}}});
    sheet->setCompletionWithItemsHandler([this](const QString& type, bool completed) {
      reported = type;
      reportedCompleted = completed;
    });
    screen->present(sheet, false);
    driver.finishAnimations();
    return *sheet;
  }
  // The rows the sheet shows, as a person reads them, the cancel row last.
  QStringList rowTitles() const {
    // A view counts as a row when it has an accessibility identifier, so any other view found with
    // one would turn up in the list as well.
    auto rows = driver.findAll([](const View& view) { return !view.accessibilityIdentifier().isEmpty(); });
    // Rows need not share a superview, so their own frames cannot be compared directly. Each top
    // edge is converted to common coordinates before sorting.
    std::sort(rows.begin(), rows.end(), [](const View* a, const View* b) {
      return a->convertRect(a->bounds(), nullptr).top() < b->convertRect(b->bounds(), nullptr).top();
    });
    QStringList titles;
    for (const View* row : rows) titles << row->accessibilityLabel();
    return titles;
  }
  // The QFile closes as it goes out of scope, which flushes the bytes before the caller copies or
  // shares the path. A failed open marks the test as failed but still returns the path.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = home.path() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A file that is missing or cannot be opened gives empty bytes, so a match with non-empty text
  // also proves that the file is there.
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
  // Built from *window, so it has to stay declared below window: members are initialised in the
  // order of their declaration.
  TestDriver driver{*window};
  std::shared_ptr<ActivityViewController> sheet;
  QString reported;
  bool reportedCompleted = false;
};

TEST_F(ActivityViewControllerTest, RowsNameTheDestinationsTheDesktopCanServeForTheItems) {
  const QString file = writeFile("mix.m4a", "sound");
  struct Case {
    const char* what;
    QVariant item;
    QStringList rows;
  };
  const Case cases[] = {
      {"a link", QUrl("https://example.org/app"), {"Mail", "Copy", "Cancel"}},
      {"a text", QStringLiteral("Hello"), {"Mail", "Copy", "Cancel"}},
      // A mail link cannot carry a file, so mail is not offered for one.
      {"a file", QUrl::fromLocalFile(file), {"Copy", "Save to Files", "Cancel"}},
  };
  for (const Case& c : cases) {
    present(c.item);
    EXPECT_EQ(rowTitles(), c.rows) << c.what;
    // Closing the sheet through its own row leaves the screen free for the next case, and keeps
    // rowTitles() from finding the rows of two sheets at once.
    ASSERT_TRUE(driver.tap(QStringLiteral("ActivityCancel"))) << c.what;
    driver.finishAnimations();
  }
}

TEST_F(ActivityViewControllerTest, SavingAFileCopiesItBesideEarlierOnesAndSaysWhere) {
  const QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
  const QString file = writeFile("mix.m4a", "new sound");
  // Takes the name the save would use, with different bytes, so the save has to pick another one:
  // mix.m4a stays as it is and the new copy becomes "mix 2.m4a".
  ASSERT_TRUE(QFile::copy(writeFile("old.m4a", "older sound"), documents + "/mix.m4a"));

  present(QUrl::fromLocalFile(file));
  ASSERT_TRUE(driver.tap(QStringLiteral("Save to Files")));
  driver.finishAnimations();

  EXPECT_EQ(contents(documents + "/mix.m4a"), "older sound") << "an earlier file is never overwritten";
  EXPECT_EQ(contents(documents + "/mix 2.m4a"), "new sound");
  EXPECT_EQ(reported, ActivityType::saveToFiles);
  EXPECT_TRUE(reportedCompleted);
  // The cast gives null when the topmost controller is something other than an alert, so the
  // assertion below checks both that a notice is shown and what kind it is.
  auto* notice = dynamic_cast<AlertController*>(window->topPresentedViewController());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->title(), "Saved to Files");
  EXPECT_TRUE(notice->message().contains(QDir::toNativeSeparators(documents))) << notice->message().toStdString();
  // The notice offers to show the folder; where nothing can open it, a notice says where it is.
  for (const bool openerThere : {true, false}) {
    SCOPED_TRACE(openerThere);
    // The first pass uses the notice still showing from the save above. Tapping its button closes
    // it, so the second pass has to save the file again to get another.
    if (!openerThere) {
      present(QUrl::fromLocalFile(file));
      ASSERT_TRUE(driver.tap(QStringLiteral("Save to Files")));
      driver.finishAnimations();
    }
    QList<QUrl> opened;
    Application::shared().setURLOpener([&](const QUrl& url) {
      opened << url;
      return openerThere;
    });
    ASSERT_TRUE(driver.tap(QStringLiteral("Show in Folder")));
    driver.finishAnimations();
    // The opener refers to opened and openerThere, which end with this pass, while the shared
    // application lives on. It is cleared before they go.
    Application::shared().setURLOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toLocalFile().toStdString(), documents.toStdString());
    auto* where = dynamic_cast<AlertController*>(window->topPresentedViewController());
    if (openerThere) {
      EXPECT_EQ(where, nullptr);
    } else {
      ASSERT_NE(where, nullptr);
      EXPECT_TRUE(where->message().contains(QDir::toNativeSeparators(documents))) << where->message().toStdString();
    }
  }
}

TEST_F(ActivityViewControllerTest, CopyingAFilePutsTheFileOnTheClipboard) {
  const QString file = writeFile("mix.m4a", "sound");
  present(QUrl::fromLocalFile(file));
  ASSERT_TRUE(driver.tap(QStringLiteral("Copy")));
  driver.finishAnimations();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  // The clipboard carries a link to the original file, so the comparison is with its URL and not
  // with its bytes.
  EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(file)});
  EXPECT_EQ(reported, ActivityType::copyToPasteboard);
  // With nothing presented over it, the root screen itself is the topmost controller.
  EXPECT_EQ(window->topPresentedViewController(), screen.get()) << "copying needs no notice";
}

}  // namespace
