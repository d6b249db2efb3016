#pragma once

#include <QString>

// The lock a run of the program holds on the projects' folder for its whole life
// (flock): while one run holds it no other start sweeps, records or saves there. The
// open folder holds it, so it ends with the process however that ends, and a program
// the run starts never inherits it. Where the home's file system keeps no locks (a
// network share, say), the runs of this machine meet at a lock file in the user's
// private runtime folder, named after the projects' folder. Main thread.
class SBAppRunLock {
 public:
  enum class State {
    held,              // this run is the program
    heldByAnotherRun,  // another run of this user's home is
    unlocked,          // no lock can be had anywhere, as `reason` says: the run goes on, leaving
                       // alone what an earlier run left, since another run may be writing it
    unavailable,       // the projects' folder cannot be opened: see `reason`
  };

  // Opens the projects' folder, making it when missing, and tries to take the lock.
  SBAppRunLock();
  ~SBAppRunLock();
  SBAppRunLock(const SBAppRunLock&) = delete;
  SBAppRunLock& operator=(const SBAppRunLock&) = delete;

  // Tries once more while another run holds it.
  State tryTake();
  State state() const { return state_; }
  QString reason() const { return reason_; }

  // Names the projects' folder however its path reads (through a link to the home,
  // say), so every start of one folder meets at the same runtime files.
  static QString projectsFolderKey();
  // Whether this run may remove what an earlier run left behind: not once a lock of
  // this process found no lock to take.
  static bool mayTidyLeftovers();

 private:
  bool takeRuntimeLockInstead();

  int folder_ = -1;
  int locked_ = -1;  // the folder, or the lock file in the runtime folder
  int runtimeLock_ = -1;
  State state_ = State::unavailable;
  QString reason_;
};
