#pragma once
// `quizdeck check-quizzes FILE...`: reads quiz tables exactly as the game does and prints one JSON
// document describing every stage. Content authors and the content checks use it.

#include <ostream>
#include <string>
#include <vector>

namespace qd {

/// Exit codes: 0 every stage of every table reads and all tables have the same stage count;
/// 1 otherwise (the JSON still says why); 2 usage error or an unreadable file.
int RunCheckQuizzes(const std::vector<std::string>& files, std::ostream& out);

}  // namespace qd
