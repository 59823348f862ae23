// quizdeck: the game's one executable.

#include <iostream>
#include <string>
#include <vector>

#include "app/CheckQuizzes.h"
#include "platform/Resources.h"

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: quizdeck check-quizzes FILE...   read quiz tables and print each stage as JSON\n"
           "       quizdeck --help                  this text\n"
           "The game window and the automation driver are not built yet.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    qd::Resources::UseDefaultRoot(argv[0]);
    if (!args.empty() && args[0] == "check-quizzes") {
        return qd::RunCheckQuizzes(std::vector<std::string>(args.begin() + 1, args.end()), std::cout);
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(std::cout);
        return 0;
    }
    PrintUsage(std::cerr);
    return 2;
}
