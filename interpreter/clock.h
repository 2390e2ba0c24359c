// The clock TIME and DATE show and set, behind an interface so that tests use a fake one.
#pragma once

#include <ctime>

namespace cmd {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual timespec now() = 0;
  // 0, or the errno why the system refused (EPERM for an ordinary user).
  virtual int set(const timespec& t) = 0;
};

class SystemClock : public Clock {
 public:
  timespec now() override;
  int set(const timespec& t) override;
};

}  // namespace cmd
