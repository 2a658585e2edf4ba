// The benchmarks' reading of this process's memory from /proc/self/status.
#pragma once

// A line of /proc/self/status in megabytes ("VmHWM" for the peak resident size, "VmRSS"); -1 when unknown.
double statusMegabytes(const char* key);
