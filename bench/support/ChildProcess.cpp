/*
 * Runs a process to its end while sampling its memory, and lets a program start itself again to
 * run one registered function. ChildSide constructors fill a registry by name; run packs name and
 * argument into one option, which runChildSideNamedIn takes apart in the new process to find and
 * call the function. Its answer travels back as the exit code, which runChild turns into figures
 * or nothing.
 */
#include "bench/support/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

extern char** environ;

namespace benchsupport {

namespace {

const QString childSideOption = QStringLiteral("--child-side=");

// A function-local static exists from its first use, so sides declared in other source files can
// register during static initialization in whatever order.
std::map<QString, std::function<bool(const QString&)>>& childSides() {
  static std::map<QString, std::function<bool(const QString&)>> sides;
  return sides;
}

double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// The peak resident memory that a /proc status file tells; 0 once the process has gone.
double highWaterMiB(const QString& statusPath) {
  QFile status(statusPath);
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The label's 6 characters and the padding go, then the unit: "VmHWM: 20480 kB" leaves 20480,
    // which is 20 MiB.
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  }
  return 0;
}

}  // namespace

std::optional<Usage> runChild(const QString& program, const QStringList& arguments) {
  // Owns the bytes that argv points into, so it must outlive the spawn.
  std::vector<QByteArray> words{program.toLocal8Bit()};
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  // The kernel's peak for a child counts the memory of the process it was started from
  // too, so the child's own peak is read from its memory's high-water mark while it runs.
  const QString status = QStringLiteral("/proc/%1/status").arg(child);
  double peakMiB = 0;
  int exit = 0;
  rusage usage{};
  for (;;) {
    // Read before wait4, because reaping the child removes its status file. A late reading of 0
    // cannot lower the maximum.
    peakMiB = std::max(peakMiB, highWaterMiB(status));
    const pid_t waited = wait4(child, &exit, WNOHANG, &usage);
    if (waited == child) break;
    if (waited < 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  // A child ended by a signal has no exit code and counts as failed too.
  if (!WIFEXITED(exit) || WEXITSTATUS(exit) != 0) return std::nullopt;
  return Usage{wall.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime), peakMiB};
}

ChildSide::ChildSide(QString name, std::function<bool(const QString&)> side) : name_(std::move(name)) {
  childSides()[name_] = std::move(side);
}

std::optional<Usage> ChildSide::run(const QString& argument) const {
  return runChild(QCoreApplication::applicationFilePath(), {childSideOption + name_ + QLatin1Char(':') + argument});
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // An even count averages the middle pair: 1, 2, 3, 4 gives 2.5.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Usage medianOf(std::vector<Usage> runs) {
  // Each figure is sorted separately, so the three medians may come from different runs.
  const auto figure = [&](double Usage::*member) {
    std::vector<double> values;
    for (const Usage& run : runs) values.push_back(run.*member);
    return median(std::move(values));
  };
  return {figure(&Usage::wallSeconds), figure(&Usage::cpuSeconds), figure(&Usage::peakMiB)};
}

std::optional<int> runChildSideNamedIn(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (!argument.startsWith(childSideOption)) continue;
    const QString named = argument.mid(childSideOption.size());
    // The name ends at the first colon and the argument keeps the others: "a:b:c" calls side "a"
    // with "b:c".
    const auto side = childSides().find(named.section(QLatin1Char(':'), 0, 0));
    if (side == childSides().end()) return 2;
    return side->second(named.section(QLatin1Char(':'), 1)) ? 0 : 1;
  }
  return std::nullopt;
}

}  // namespace benchsupport
