// Children are started with posix_spawn rather than fork, which in a process
// with Qt's threads running could copy a lock held by another thread.
#include "bench/support/ChildProcess.h"

#include <QByteArray>
#include <QFileInfo>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

namespace {

// Keeps the strings alive while handing out the char* list execve wants.
class ArgumentList {
 public:
  void add(const QString& text) { strings_.push_back(text.toStdString()); }
  void add(const char* text) { strings_.emplace_back(text); }
  std::vector<char*> pointers() {
    std::vector<char*> list;
    for (auto& text : strings_) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
  }

 private:
  std::vector<std::string> strings_;
};

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

}  // namespace

std::optional<ChildUsage> runChild(const QString& program, const QStringList& arguments,
                                   const QStringList& environment) {
  ArgumentList argv, envp;
  argv.add(program);
  for (const QString& argument : arguments) argv.add(argument);
  // A variable given here replaces the inherited one: the first of two would win.
  const auto overridden = [&environment](const char* variable) {
    const QByteArray name = QByteArray(variable).split('=').front() + '=';
    return std::any_of(environment.begin(), environment.end(),
                       [&name](const QString& given) { return given.toUtf8().startsWith(name); });
  };
  for (char** variable = environ; *variable; ++variable) {
    if (!overridden(*variable)) envp.add(*variable);
  }
  for (const QString& variable : environment) envp.add(variable);
  std::vector<char*> argvList = argv.pointers(), envpList = envp.pointers();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argvList[0], &actions, nullptr, argvList.data(), envpList.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return std::nullopt;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return ChildUsage{wall.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime), double(usage.ru_maxrss) / 1024.0};
}

QString ownProgram() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

double median(QList<double> figures) {
  if (figures.isEmpty()) return 0;
  std::sort(figures.begin(), figures.end());
  const qsizetype middle = figures.size() / 2;
  return figures.size() % 2 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

}  // namespace benchsupport
