#include "app/CheckQuizzes.h"

namespace qd {

int RunCheckQuizzes(const std::vector<std::string>&, std::ostream& out) {
    out << "{\"ok\": false, \"tables\": []}\n";
    return 2;
}

}  // namespace qd
