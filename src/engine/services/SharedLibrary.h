#pragma once
// A library opened when it is first needed rather than at start-up, so a run that never needs it
// never pays for loading it (and its dependencies). It stays loaded until the process ends: GLib
// and the like keep threads and type registries that cannot be unloaded safely.

#include <cstring>
#include <string>

namespace qd {

class SharedLibrary {
public:
    /// Opens `file` (a soname such as "libfoo.so.1"); Problem() says why when it cannot.
    explicit SharedLibrary(const char* file);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Points `slot` at the library's `symbol`; a missing one leaves it null and makes the
    /// library unusable, since its callers rely on every function they bound.
    template <class Function>
    void Bind(Function*& slot, const char* symbol) {
        static_assert(sizeof slot == sizeof(void*), "dlsym's pointers must fit a function pointer");
        void* found = Find(symbol);
        // Copied, not cast: the browser build's library has no std::bit_cast.
        std::memcpy(&slot, &found, sizeof slot);
    }

    /// True when the library opened and every symbol asked for so far was found.
    bool Usable() const { return problem.empty(); }
    const std::string& Problem() const { return problem; }

private:
    void* Find(const char* symbol);

    void* handle = nullptr;
    std::string problem;
};

}  // namespace qd
