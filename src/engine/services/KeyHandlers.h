#pragma once
// Who listens to keys that no focused widget took: popups answering "back", a text entry's
// editing keys, number keys for choices. The input router asks them after the focus; anything
// may register, so the list sits below the widgets that use it.

#include <functional>
#include <string_view>

namespace qd {

class Object;

class KeyHandlers {
public:
    /// Handlers run newest first until one returns true; a handler whose owner is gone or inactive
    /// is skipped. Returns an id for Remove.
    static int Add(const Object& owner, std::function<bool(std::string_view key)> handler);
    static void Remove(int id);
    /// Dispatches a key at once to the handlers.
    static bool Dispatch(std::string_view key);
};

}  // namespace qd
