#pragma once

#include <algorithm>

namespace larkspire {

// The limits of a run's settings, the same for both programs: the window's sliders offer a part of them in
// steps, the command line takes any value inside them.

// Fewest and most workers a run has: 1, and 60 or the processor count where that is more.
inline constexpr int LeastWorkers = 1;
inline constexpr int MostWorkersSetting = 60;
constexpr int MostWorkers(int processorCount) { return std::max(MostWorkersSetting, processorCount); }

// A check's time-out in seconds.
inline constexpr int LeastTimeoutSeconds = 1;
inline constexpr int MostTimeoutSeconds = 300;
inline constexpr int DefaultTimeoutSeconds = 3;

}  // namespace larkspire
