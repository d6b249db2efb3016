// Starts of the real program on one home, on the virtual display of the test: however
// close together they come, one program runs, and a start that does not run touches
// none of the running program's files.
#include "tests/app/walk/ProgramUnderTest.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using apptest::ProgramUnderTest;

class SBAppSingleRunTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    // No sound server is reachable: the program takes its silent real-time device.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + home.path() + QStringLiteral("/none"));
  }

  // No runtime folder, and the name the program falls back on taken by a link: no
  // run can make a socket to hand anything over.
  void takeAwayTheSocket() {
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    const QString fallback = QDir::tempPath() + QStringLiteral("/vocalyne-runtime-") + QString::number(getuid());
    ASSERT_TRUE(QFile::link(home.path(), fallback));
  }

  std::unique_ptr<ProgramUnderTest> start() {
    const QString driver = home.path() + QStringLiteral("/driver-%1").arg(++starts_);
    return std::make_unique<ProgramUnderTest>(QStringLiteral(VOCALYNE_PROGRAM), driver, environment);
  }

  // Starts two programs at once; answers the one that runs, once the other has ended
  // with `status` saying `said`.
  std::unique_ptr<ProgramUnderTest> startTwoAtOnce(int status, const QString& said) {
    auto first = start();
    auto second = start();
    std::optional<int> firstEnded, secondEnded;
    const bool oneEnded = testsupport::runLoopUntil([&] {
      firstEnded = first->exitStatus();
      secondEnded = second->exitStatus();
      return firstEnded || secondEnded;
    });
    const QString outputs = first->output() + second->output();
    EXPECT_TRUE(oneEnded) << "both run: " << outputs.toStdString();
    EXPECT_FALSE(firstEnded && secondEnded) << "neither runs: " << outputs.toStdString();
    if (!oneEnded || (firstEnded && secondEnded)) return nullptr;
    std::unique_ptr<ProgramUnderTest>& running = firstEnded ? second : first;
    std::unique_ptr<ProgramUnderTest>& ended = firstEnded ? first : second;
    EXPECT_EQ(ended->exitStatus(), status);
    EXPECT_TRUE(outputs.contains(said)) << outputs.toStdString();
    EXPECT_TRUE(running->waitUntilShown()) << running->output().toStdString();
    return std::move(running);
  }

  // A take the running program is writing, as a start's sweep would remove it.
  QString takeBeingWritten() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/vocalyne/Application Support/Documents/AB12");
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString take = folder + QStringLiteral("/0123456789ABCDEF0123456789ABCDEF.mov.partial");
    QFile file(take);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("frames") == 6);
    return take;
  }

  // With one program running: two starts at once and one after another all end,
  // each with `status` saying `said`, and its take stays.
  void laterStartsLeaveItAlone(ProgramUnderTest& running, int status, const QString& said) {
    const QString take = takeBeingWritten();
    std::unique_ptr<ProgramUnderTest> later[] = {start(), start()};
    for (auto& program : later) {
      std::optional<int> ended;
      EXPECT_TRUE(testsupport::runLoopUntil([&] { return (ended = program->exitStatus()).has_value(); }))
          << "a second program runs";
      EXPECT_EQ(ended, status);
      EXPECT_TRUE(program->output().contains(said));
    }
    EXPECT_TRUE(QFile::exists(take)) << "a later start swept the running program's take";
    EXPECT_FALSE(running.exitStatus().has_value()) << running.output().toStdString();
  }

  QProcessEnvironment environment;

 private:
  int starts_ = 0;
};

TEST_F(SBAppSingleRunTest, StartsWithAHandOverSocketMakeOneProgramAndTheOthersHandOverAndEnd) {
  auto running = startTwoAtOnce(0, QString());
  ASSERT_TRUE(running);
  laterStartsLeaveItAlone(*running, 0, QString());
  // Once the program that listens has ended, the next start is the program.
  ASSERT_TRUE(running->quit());
  running = startTwoAtOnce(0, QString());
  ASSERT_TRUE(running);
  laterStartsLeaveItAlone(*running, 0, QString());
}

TEST_F(SBAppSingleRunTest, StartsWithoutAHandOverSocketMakeOneProgramAndTheOthersSaySoAndEnd) {
  takeAwayTheSocket();
  const QString alreadyRunning = QStringLiteral("Vocalyne is already running");
  auto running = startTwoAtOnce(1, alreadyRunning);
  ASSERT_TRUE(running);
  laterStartsLeaveItAlone(*running, 1, alreadyRunning);
  ASSERT_TRUE(running->quit());
  running = startTwoAtOnce(1, alreadyRunning);
  ASSERT_TRUE(running);
  laterStartsLeaveItAlone(*running, 1, alreadyRunning);
}

}  // namespace
