#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace benchsupport {

// What one run cost: the time from its start to its end, its CPU time on every
// thread, and its peak resident memory. For a child process, the figures of that
// child alone.
struct Usage {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double peakMiB = 0;
};

// Runs `program` (looked up on the path) with `arguments` to its end, its output
// thrown away; nothing when it could not start or did not exit with 0.
std::optional<Usage> runChild(const QString& program, const QStringList& arguments);

// A side of a comparison that runs in a process of its own, so that its figures are
// its own and not the benchmark program's: `run` starts this program again with
// `--child-side=NAME:ARGUMENT`, and that program's main runs `side(ARGUMENT)` in
// place of the preparations and benchmarks, exiting with 0 when it answered true.
// Declare one at namespace scope.
class ChildSide {
 public:
  ChildSide(QString name, std::function<bool(const QString& argument)> side);
  std::optional<Usage> run(const QString& argument) const;

 private:
  QString name_;
};

// The median of the values; 0 when there are none.
double median(std::vector<double> values);
// The medians of several runs, each figure on its own.
Usage medianOf(std::vector<Usage> runs);

// Called by main: the exit code of the child side that `arguments` names, or nothing
// when they name none.
std::optional<int> runChildSideNamedIn(const QStringList& arguments);

}  // namespace benchsupport
