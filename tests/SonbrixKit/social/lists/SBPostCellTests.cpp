/*
 * Binds a post table cell to its row view model and checks the text, checkmark, selection style
 * and picture the cell ends up showing. The PostCellTest cases put one TestScheduler behind the
 * model schedulers, so a change to the row reaches the cell when the test runs that clock. The
 * picture case works in a temporary home instead: it writes a resource bundle there, serves
 * pictures from a local HTTP server and waits with runLoopUntil().
 */
#include "SonbrixKit/social/lists/SBBasePostTableViewCell.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBPostCellViewModel.h"
#include "platform/foundation/Bundle.h"
#include "platform/reactive/TestScheduler.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Records the rows chosen, as a share screen's view model does.
struct ChoiceRecorder : SBPostCellViewModelDelegate {
  // Joins title and identifier so that one list comparison checks both: the row titled "Public"
  // and built with "PRIVACY" is recorded as "Public/PRIVACY".
  void selectedCellViewModel(SBPostCellViewModel& row, const QString& identifier) override {
    chosen << row.title() + "/" + identifier;
  }
  QStringList chosen;
};

class PostCellTest : public ::testing::Test {
 protected:
  // The same clock takes both scheduler places, so a single runAll() delivers whatever was queued
  // on either. The row and the cell are built before this runs, but each test binds them
  // afterwards.
  void SetUp() override { SBModelSchedulers::replace(clock, clock); }
  // The schedulers are shared by the whole process, so the clock must be taken out again before
  // the next test.
  void TearDown() override { SBModelSchedulers::replace(nullptr, nullptr); }

  std::shared_ptr<platform::reactive::TestScheduler> clock = std::make_shared<platform::reactive::TestScheduler>();
  std::shared_ptr<SBPostCellViewModel> row = std::make_shared<SBPostCellViewModel>(QStringLiteral("PRIVACY"));
  SBBasePostTableViewCell cell{QStringLiteral("row")};
};

TEST_F(PostCellTest, TheCellFollowsItsRowFromAnyThread) {
  row->setTitle(QStringLiteral("Public"));
  cell.setViewModel(row);
  clock->runAll();
  EXPECT_EQ(cell.textLabel().text(), "Public");
  EXPECT_FALSE(cell.isCheckmarkShown());

  // The row is changed on a second thread while this one waits, so the two never touch it
  // together. wait() must also come before delete, since a QThread may not be destroyed while it
  // runs.
  QThread* worker = QThread::create([this] {
    row->setTitle(QStringLiteral("Private"));
    row->setDetailText(QStringLiteral("Only you"));
    row->setChecked(true);
  });
  worker->start();
  worker->wait();
  delete worker;
  EXPECT_EQ(cell.textLabel().text(), "Public") << "changed off the main queue";
  clock->runAll();
  EXPECT_EQ(cell.textLabel().text(), "Private");
  EXPECT_EQ(cell.detailTextLabel().text(), "Only you");
  EXPECT_TRUE(cell.isCheckmarkShown());
}

TEST_F(PostCellTest, ARowThatCannotBeChosenShowsNoCheckmarkAndIgnoresSelection) {
  auto recorder = std::make_shared<ChoiceRecorder>();
  int ran = 0;
  row->setTitle(QStringLiteral("Public"));
  row->delegate = recorder;
  row->onSelected = [&] { ++ran; };
  row->setChecked(true);
  cell.setViewModel(row);
  clock->runAll();

  // One selection has to reach both the delegate and the onSelected callback, once each.
  cell.wasSelected();
  EXPECT_EQ(recorder->chosen, QStringList{"Public/PRIVACY"});
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(cell.isCheckmarkShown());
  EXPECT_EQ(cell.selectionStyle(), platform::ui::TableViewCell::SelectionStyle::Default);

  // canBeSelected is a plain field, so the row is bound again to show the cell the new value. The
  // row stays checked, which means the missing checkmark below comes from canBeSelected alone.
  row->canBeSelected = false;
  cell.setViewModel(row);
  clock->runAll();
  cell.wasSelected();
  EXPECT_EQ(recorder->chosen.size(), 1);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(cell.isCheckmarkShown());
  EXPECT_EQ(cell.selectionStyle(), platform::ui::TableViewCell::SelectionStyle::None);
}

class PostCellPictureTest : public testsupport::TemporaryHomeTest {
 protected:
  // Closes the yellow icon before the resource root is pointed at it, so the file is complete when
  // a cell looks for it. If the file can't be opened, the failed ASSERT keeps the test body from
  // running.
  void SetUp() override {
    const QString bundle = home.path() + "/resources/SonbrixKitResources.bundle";
    QDir().mkpath(bundle);
    QFile icon(bundle + "/lock.png");
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.write(testsupport::encodedPicture({6, 6}, "PNG", Qt::yellow));
    icon.close();
    platform::foundation::Bundle::setMainResourceRoot(home.path() + "/resources");
  }
  void TearDown() override { platform::foundation::Bundle::setMainResourceRoot(shippedRoot_); }

  testsupport::LocalHttpServer server;

 private:
  // Read while the fixture is constructed, before SetUp() changes the root. Reading it any later
  // would make TearDown() restore the temporary directory.
  QString shippedRoot_ = platform::foundation::Bundle::main().resourceRoot();
};

TEST_F(PostCellPictureTest, ALocalPictureWinsOverTheAddressAndTheAddressLoadsOtherwise) {
  // The colours tell the sources apart: red and green can come only from the server, yellow only
  // from lock.png in the bundle.
  server.serve("/local-row.png", testsupport::encodedPicture({6, 6}, "PNG", Qt::red));
  server.serve("/remote-row.png", testsupport::encodedPicture({6, 6}, "PNG", Qt::green));
  auto local = std::make_shared<SBPostCellViewModel>(QStringLiteral("CATEGORIES"));
  local->imagePNG = QStringLiteral("lock");
  auto remote = std::make_shared<SBPostCellViewModel>(QStringLiteral("CATEGORIES"));
  remote->placeholderPNG = QStringLiteral("lock");
  SBBasePostTableViewCell localCell(QStringLiteral("row"));
  SBBasePostTableViewCell remoteCell(QStringLiteral("row"));
  localCell.setViewModel(local);
  remoteCell.setViewModel(remote);

  local->setImageURL(server.url("/local-row.png"));
  remote->setImageURL(server.url("/remote-row.png"));
  // The placeholder has to be seen first and the served picture second, hence two waits in this
  // order.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    return testsupport::centrePixel(remoteCell.imageView().image()) == QColor(Qt::yellow).rgb();
  })) << "the placeholder while loading";
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] { return testsupport::centrePixel(remoteCell.imageView().image()) == QColor(Qt::green).rgb(); }));

  EXPECT_EQ(testsupport::centrePixel(localCell.imageView().image()), QColor(Qt::yellow).rgb());
  // Counted after the remote picture has arrived, although the local address was set before the
  // remote one.
  EXPECT_EQ(server.requestCount("/local-row.png"), 0);
}

}  // namespace
