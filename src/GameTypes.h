#pragma once
// Registers every component type of the game with the type registry, so scene files and the
// automation driver can name them. One line per component; each folder keeps its own list.

namespace qd {

void RegisterGameTypes();

}  // namespace qd
