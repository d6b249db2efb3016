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

#include <cerrno>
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

  // The home's file system refuses every file lock with `error`; the runtime folder's
  // too where `runtimeFolderToo`.
  void takeAwayFileLocks(int error, bool runtimeFolderToo = false) {
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(REFUSE_FILE_LOCKS));
    environment.insert(QStringLiteral("VOCALYNE_TEST_NO_LOCKS_UNDER"),
                       runtimeFolderToo ? home.path() : qEnvironmentVariable("XDG_DATA_HOME"));
    environment.insert(QStringLiteral("VOCALYNE_TEST_NO_LOCKS_ERROR"), QString::number(error));
  }

  std::unique_ptr<ProgramUnderTest> start(const QStringList& arguments = {}, const QString& workingFolder = {},
                                          const std::optional<QProcessEnvironment>& otherEnvironment = {}) {
    const QString driver = home.path() + QStringLiteral("/driver-%1").arg(++starts_);
    return std::make_unique<ProgramUnderTest>(QStringLiteral(VOCALYNE_PROGRAM), driver,
                                              otherEnvironment.value_or(environment), arguments, workingFolder);
  }

  // Waits (bounded) for `program` to end; its exit status.
  static std::optional<int> endOf(ProgramUnderTest& program) {
    std::optional<int> ended;
    testsupport::runLoopUntil([&] { return (ended = program.exitStatus()).has_value(); });
    return ended;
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
      const std::optional<int> ended = endOf(*program);
      EXPECT_TRUE(ended.has_value()) << "a second program runs";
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

// On a home whose file system keeps no locks the runs of this machine meet at a lock
// in the runtime folder: one program, and the starts beside it hand over.
TEST_F(SBAppSingleRunTest, OnAHomeWithoutFileLocksStartsStillMakeOneProgramAndTheOthersHandOver) {
  takeAwayFileLocks(ENOLCK);
  auto running = startTwoAtOnce(0, QString());
  ASSERT_TRUE(running);
  laterStartsLeaveItAlone(*running, 0, QString());
}

// With no lock to be had anywhere, the program still runs, says so once, and leaves
// what an earlier run left: another run may be writing it.
TEST_F(SBAppSingleRunTest, WithNoLockAnywhereTheProgramRunsWithoutTheSweepAndSaysSo) {
  takeAwayTheSocket();
  takeAwayFileLocks(EOPNOTSUPP);
  const QString take = takeBeingWritten();
  auto running = start();
  ASSERT_TRUE(running->waitUntilShown()) << running->output().toStdString();
  ASSERT_TRUE(running->quit());
  const QString output = running->output();
  EXPECT_EQ(output.count(QStringLiteral("leaves what an earlier run left behind")), 1) << output.toStdString();
  EXPECT_TRUE(QFile::exists(take)) << "a run without the lock swept";
}

// With no lock to be had but a runtime folder, the program that runs listens there:
// a later start hands over to it instead of running beside it.
TEST_F(SBAppSingleRunTest, WithNoLockButARuntimeFolderLaterStartsHandOverToTheProgramThatListens) {
  ASSERT_TRUE(qEnvironmentVariable("XDG_RUNTIME_DIR").startsWith(home.path()));
  takeAwayFileLocks(EOPNOTSUPP, true);
  auto running = start();
  ASSERT_TRUE(running->waitUntilShown()) << running->output().toStdString();
  laterStartsLeaveItAlone(*running, 0, QString());
  ASSERT_TRUE(running->quit());
  const QString output = running->output();
  EXPECT_EQ(output.count(QStringLiteral("leaves what an earlier run left behind")), 1) << output.toStdString();
}

// A start through a link to the home is a start of the same home: it hands over.
TEST_F(SBAppSingleRunTest, AStartThroughALinkToTheHomeHandsOverToTheRunningProgram) {
  auto running = start();
  ASSERT_TRUE(running->waitUntilShown()) << running->output().toStdString();
  const QString link = QDir::tempPath() + QStringLiteral("/home-link");
  ASSERT_TRUE(QFile::link(home.path(), link));
  QProcessEnvironment throughLink = environment;
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  for (const QString& name : system.keys()) {
    const QString value = system.value(name);
    // The runtime folder lies outside a home, as the session's does.
    if (name != QLatin1String("XDG_RUNTIME_DIR") && value.startsWith(home.path() + QLatin1Char('/')))
      throughLink.insert(name, link + value.mid(home.path().size()));
  }
  auto later = start({}, {}, throughLink);
  EXPECT_EQ(endOf(*later), 0) << later->output().toStdString();
  EXPECT_FALSE(later->output().contains(QStringLiteral("already running")));
  EXPECT_FALSE(running->exitStatus().has_value()) << running->output().toStdString();
}

// A file whose name holds a colon is a file where it is there, not a link: handed
// over, the running program imports it as it does any song file.
TEST_F(SBAppSingleRunTest, AFileArgumentWithAColonIsOpenedAsTheFile) {
  auto running = start();
  ASSERT_TRUE(running->waitUntilShown()) << running->output().toStdString();
  const QString folder = home.path() + QStringLiteral("/songs");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile song(folder + QStringLiteral("/colon:song.m4a"));
  ASSERT_TRUE(song.open(QIODevice::WriteOnly) && song.write("not really sound") > 0);
  song.close();
  auto later = start({QStringLiteral("colon:song.m4a")}, folder);
  EXPECT_EQ(endOf(*later), 0) << later->output().toStdString();
  const QString imported = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/vocalyne/Documents/Inbox/colon:song.m4a");
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return QFile::exists(imported); })) << running->output().toStdString();
}

}  // namespace
