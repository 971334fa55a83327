// atoi and atoll of the C runtime, without the process locale: the one way
// the system reads a whole number from a text. Knows nothing of the kit.
#pragma once

namespace platform {

// Leading white space (blank, \t to \r), an optional sign, then the digits up
// to the first other byte; no digits give 0. A number beyond the range gives
// the nearest limit. A null text gives 0.
long long atoll(const char* text);
int atoi(const char* text);

}  // namespace platform
