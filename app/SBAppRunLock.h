#pragma once

#include <QString>

// The lock a run of the program holds on the projects' folder for its whole life
// (flock): while one run holds it no other start sweeps, records or saves there. The
// open folder holds it, so it ends with the process however that ends, and a program
// the run starts never inherits it. Main thread.
class SBAppRunLock {
 public:
  enum class State {
    held,              // this run is the program
    heldByAnotherRun,  // another run of this user's home is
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

 private:
  int folder_ = -1;
  State state_ = State::unavailable;
  QString reason_;
};
