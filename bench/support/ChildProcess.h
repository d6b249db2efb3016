#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace benchsupport {

// What one child process cost, by its own account (wait4), not the parent's.
struct ChildUsage {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double peakMiB = 0;
};

// Runs `program` with `arguments` and `environment` added to this process's own,
// with its standard output discarded, and waits for it. Nothing when it could
// not start or did not exit with 0.
std::optional<ChildUsage> runChild(const QString& program, const QStringList& arguments,
                                   const QStringList& environment = {});

// This benchmark program's own path, for running one side of it in a child.
QString ownProgram();

// The median of a list of figures (the mean of the middle two when even).
double median(QList<double> figures);

}  // namespace benchsupport
