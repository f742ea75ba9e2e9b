#pragma once
// CPU time and resident memory of a process, from /proc.

#include <sys/types.h>

namespace quellwin::bench {

// User and system time so far, in seconds; 0 when the process is gone.
double CpuSeconds(pid_t pid);
// Resident set in MiB.
double ResidentMiB(pid_t pid);

}  // namespace quellwin::bench
