#include "app/SBAppDelegate.h"
#include "app/SBAppRunLock.h"
#include "app/SBAppSingleInstance.h"
#include "app/SBAppSingleStart.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another user of the machine ("nobody"); only a test run as root can act as one.
constexpr uid_t anotherUser = 65534;

class SBAppSingleInstanceTest : public testsupport::TemporaryHomeTest {
 protected:
  static sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    return address;
  }

  // Runs `work` in a child process as another user and answers its exit status. Only
  // system calls, which are safe in the child of a process with threads.
  static pid_t asAnotherUser(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) {
      alarm(20);  // a test that goes wrong ends the child
      _exit(syscall(SYS_setresuid, anotherUser, anotherUser, anotherUser) == 0 ? work() : 3);
    }
    return child;
  }
  static int exitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// What a second start hands over reads the same in the running program, which works
// in another folder: its file names are absolute, made in the folder it started in.
TEST_F(SBAppSingleInstanceTest, ASecondStartHandsItsArgumentsToTheRunningProgramWithAbsoluteFileNames) {
  EXPECT_EQ(SBAppSingleInstance::handOver({"vocalynesb://open?id=P1"}), SBAppSingleInstance::HandOver::noProgram);

  QStringList received;
  const auto running = SBAppSingleInstance::listen([&](const QStringList& arguments) { received = arguments; });
  ASSERT_NE(running, nullptr);
  const QString startFolder = home.path() + "/downloads";
  ASSERT_TRUE(QDir().mkdir(startFolder));
  const QString runningFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(startFolder));
  const auto options =
      SBAppDelegate::LaunchOptions::fromArguments({"--remote-notification", "push.json", "vocalynesb://open?id=P1",
                                                   "songs/a song.mp3", "/music/b.mp3", "--record-new"});
  ASSERT_TRUE(QDir::setCurrent(runningFolder));
  // The second start's side blocks, so it runs on a thread of its own.
  auto handedOver = SBAppSingleInstance::HandOver::noProgram;
  std::thread second([&] { handedOver = SBAppSingleInstance::handOver(options.arguments()); });
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return !received.isEmpty(); }));
  second.join();
  EXPECT_EQ(handedOver, SBAppSingleInstance::HandOver::taken);
  const auto opened = SBAppDelegate::LaunchOptions::fromArguments(received);
  EXPECT_EQ(opened.shortcutItem, SBAppDelegate::recordNewAction);
  EXPECT_EQ(opened.remoteNotificationFile, startFolder + "/push.json");
  EXPECT_EQ(opened.openArguments,
            QStringList({"vocalynesb://open?id=P1", startFolder + "/songs/a song.mp3", "/music/b.mp3"}));
}

// A start that finds the projects' folder held waits for the running program's
// socket, which comes a moment after the lock, and hands its arguments over; the
// program takes what came before it could receive. A start waiting on a run that ends
// becomes the program itself.
TEST_F(SBAppSingleInstanceTest, AStartBesideAHeldFolderWaitsForTheSocketOrTakesTheFolderOnceTheRunEnds) {
  auto runningLock = std::make_unique<SBAppRunLock>();
  ASSERT_EQ(runningLock->state(), SBAppRunLock::State::held);
  SBAppRunLock startLock;
  EXPECT_EQ(startLock.state(), SBAppRunLock::State::heldByAnotherRun);

  std::atomic<SBAppSingleStart::Outcome> outcome = SBAppSingleStart::Outcome::failed;
  std::atomic<bool> settled = false;
  std::thread second([&] {
    outcome = SBAppSingleStart::settle(startLock, {"vocalynesb://open?id=P2"}, nullptr);
    settled = true;
  });
  testsupport::runLoopFor(0.3);
  auto running = SBAppSingleInstance::listen();
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return settled.load(); }));
  second.join();
  EXPECT_EQ(outcome.load(), SBAppSingleStart::Outcome::handedOver);
  testsupport::runLoopFor(0.1);
  QStringList received;
  running->setReceiver([&](const QStringList& arguments) { received = arguments; });
  EXPECT_EQ(received, QStringList({"vocalynesb://open?id=P2"}));

  // The running program closes its socket as it ends, a moment before the lock goes.
  running.reset();
  settled = false;
  std::thread third([&] {
    outcome = SBAppSingleStart::settle(startLock, {}, nullptr);
    settled = true;
  });
  testsupport::runLoopFor(0.3);
  runningLock.reset();
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return settled.load(); }));
  third.join();
  EXPECT_EQ(outcome.load(), SBAppSingleStart::Outcome::run);
  EXPECT_EQ(startLock.state(), SBAppRunLock::State::held);
}

// A start that cannot hand its arguments over says so and fails, and never takes the
// running program's place.
TEST_F(SBAppSingleInstanceTest, AHandOverTooLongForTheRunningProgramFailsWithTheReason) {
  QStringList received;
  const auto running = SBAppSingleInstance::listen([&](const QStringList& arguments) { received = arguments; });
  ASSERT_NE(running, nullptr);
  QString reason;
  const QStringList tooMany(2000, "/music/" + QString(40, 'x') + ".mp3");
  EXPECT_EQ(SBAppSingleInstance::handOver(tooMany, &reason), SBAppSingleInstance::HandOver::failed);
  EXPECT_TRUE(reason.contains("longer than the 65536 bytes")) << reason.toStdString();
  testsupport::runLoopFor(0.1);
  EXPECT_TRUE(received.isEmpty());
}

// Never the shared temporary folder, where anyone may take the name first: the
// session's runtime folder, or a folder of the user's own when there is none.
TEST_F(SBAppSingleInstanceTest, TheSocketLiesInAFolderOnlyTheUserMayEnter) {
  const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const struct {
    const char* name;
    QString runtimeVariable;
    QString expectedBase;
  } cases[] = {
      {"a runtime folder", runtimeFolder, runtimeFolder},
      {"no runtime folder", {}, QDir::tempPath()},
  };
  for (const auto& c : cases) {
    qputenv("XDG_RUNTIME_DIR", c.runtimeVariable.toUtf8());
    const auto running = SBAppSingleInstance::listen([](const QStringList&) {});
    ASSERT_NE(running, nullptr) << c.name;
    const QString folder = QFileInfo(SBAppSingleInstance::serverName()).absolutePath();
    EXPECT_TRUE(folder.startsWith(c.expectedBase + '/')) << c.name << ": " << folder.toStdString();
    struct stat status {};
    ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &status), 0) << c.name;
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << c.name;
    EXPECT_EQ(status.st_mode & 07777, 0700u) << c.name;
    EXPECT_EQ(status.st_uid, getuid()) << c.name;
  }
}

TEST_F(SBAppSingleInstanceTest, AnotherUsersListenerGetsNothingAndTheStartRunsItself) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  const QString path = SBAppSingleInstance::serverName();
  ASSERT_FALSE(path.isEmpty());
  // Bound here, set listening by the other user: the peer a start meets is theirs.
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const sockaddr_un address = addressOf(path);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << strerror(errno);
  ASSERT_EQ(exitStatus(asAnotherUser([listener] { return listen(listener, 4) == 0 ? 0 : 1; })), 0);

  EXPECT_EQ(SBAppSingleInstance::handOver({"vocalynesb://open?id=P1", "/music/private.mp3"}),
            SBAppSingleInstance::HandOver::noProgram);

  const int knock = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(knock, 0) << "the start never reached the listener: " << strerror(errno);
  char byte = 0;
  EXPECT_EQ(read(knock, &byte, 1), 0) << "the listener was sent something";
  close(knock);
  close(listener);
  EXPECT_NE(SBAppSingleInstance::listen([](const QStringList&) {}), nullptr);
}

TEST_F(SBAppSingleInstanceTest, AHandOverFromAnotherUserIsDroppedUnread) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  QStringList received;
  const auto running = SBAppSingleInstance::listen([&](const QStringList& arguments) { received = arguments; });
  ASSERT_NE(running, nullptr);
  // Let the other user reach the socket, as a folder left open by mistake would.
  const QString path = SBAppSingleInstance::serverName();
  for (QString folder = QFileInfo(path).absolutePath(); folder.startsWith(home.path());
       folder = QFileInfo(folder).absolutePath()) {
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0711), 0) << folder.toStdString();
  }
  ASSERT_EQ(chown(QFile::encodeName(path).constData(), anotherUser, -1), 0) << strerror(errno);

  const sockaddr_un address = addressOf(path);
  const pid_t child = asAnotherUser([&address] {
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 2;
    static const char handOver[] = "[\"vocalynesb://open?id=P666\"]\n";
    send(socketFd, handOver, sizeof handOver - 1, MSG_NOSIGNAL);
    char byte = 0;
    while (read(socketFd, &byte, 1) > 0) {
    }
    return 0;
  });
  int status = 0;
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user could not reach the program";
  EXPECT_TRUE(received.isEmpty()) << received.join(' ').toStdString();
}

}  // namespace
