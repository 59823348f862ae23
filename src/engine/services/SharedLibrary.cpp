#include "engine/services/SharedLibrary.h"

#include <dlfcn.h>

namespace qd {

SharedLibrary::SharedLibrary(const char* file) {
    // Local: its symbols serve only what Bind asks for, never another library's lookups.
    handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        problem = why ? why : std::string("cannot open ") + file;
    }
}

void* SharedLibrary::Find(const char* symbol) {
    if (!handle) return nullptr;
    dlerror();
    void* found = dlsym(handle, symbol);
    if (!found && problem.empty()) {
        const char* why = dlerror();
        problem = why ? why : std::string("no symbol ") + symbol;
    }
    return found;
}

}  // namespace qd
