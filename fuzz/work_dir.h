// A fuzz target's scratch folder: in memory (/dev/shm) when the machine
// offers it, removed at exit. Knows files only.
#pragma once
#include <string>

namespace fuzzwork {

// Makes the folder "corvelane-fuzz-<pid>-XXXXXX", first removing those that
// earlier runs, killed before their exit, left behind. Aborts when it cannot.
std::string make_dir();

}  // namespace fuzzwork
