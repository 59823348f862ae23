// Every bindable method of every component in the shipped scene, called as a scene binding or the
// driver's invoke would call it, with the ends of its argument's range: nothing may crash, and in
// the sanitizer build (scripts/test asan) nothing may overflow or convert a float out of range.
// The game runs on between methods, so what a call starts (tweens, delayed calls) runs too.

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "support/GameHarness.h"

namespace qd {
namespace {

// The arguments each kind is called with: its ends, its middle and its small values.
std::vector<std::optional<double>> ExtremesOf(ArgKind kind) {
    constexpr double kIntMin = std::numeric_limits<int>::min();
    constexpr double kIntMax = std::numeric_limits<int>::max();
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    constexpr double kTiny = std::numeric_limits<float>::denorm_min();
    switch (kind) {
        case ArgKind::NONE:
            return {std::nullopt};
        case ArgKind::INT:
            return {kIntMax, kIntMin, -1.0, 0.0, 1.0, kIntMax - 1.0};
        case ArgKind::FLOAT:
            return {kFloatMax, -kFloatMax, 1e9, -1.0, 0.0, kTiny, -kTiny, 3.5};
        case ArgKind::BOOL:
            return {1.0, 0.0};
    }
    return {};
}

// A type's bindable methods with those of its registered bases.
void MethodsOf(const TypeInfo& type, std::vector<const MethodInfo*>& methods, int depth = 0) {
    if (depth > 8) return;
    for (const MethodInfo& m : type.methods) methods.push_back(&m);
    for (const TypeInfo* base : type.bases) MethodsOf(*base, methods, depth + 1);
}

struct Call {
    Ref<Component> component;
    std::string where;  // type, method and object, for a failure
    std::string method;
    ArgKind arg;
};

class InvokeSweepTest : public GameHarness {};

TEST_F(InvokeSweepTest, EveryBindableMethodTakesTheEndsOfItsRange) {
    Frames(240);  // past the menu's entrance
    TypeRegistry& registry = TypeRegistry::Get();
    std::vector<Call> calls;
    session->GetWorld().ForEachObject([&](GameObject& object) {
        for (const auto& component : object.Components()) {
            const TypeInfo* type = registry.Find(component->TypeName());
            if (!type) continue;
            std::vector<const MethodInfo*> methods;
            MethodsOf(*type, methods);
            for (const MethodInfo* m : methods) {
                calls.push_back({Ref<Component>(component.get()),
                                 std::string(component->TypeName()) + "." + m->name + " on " + object.Path(), m->name,
                                 m->arg});
            }
        }
    });
    ASSERT_GT(calls.size(), 100u) << "the shipped scene binds far more than this";

    std::size_t invoked = 0;
    for (const Call& call : calls) {
        SCOPED_TRACE(call.where);
        for (const std::optional<double>& arg : ExtremesOf(call.arg)) {
            Component* component = call.component.Get();
            if (!component) break;  // an earlier call destroyed it
            std::string error;
            EXPECT_TRUE(registry.Invoke(*component, call.method, arg, error)) << error;
            ++invoked;
        }
        Frames(2);
    }
    Frames(600);  // what the calls started runs out
    EXPECT_GT(invoked, calls.size());
    // The game still answers.
    EXPECT_EQ(Run({{"cmd", "get"}, {"path", "/Canvas Manager"}})["ok"], true);
}

}  // namespace
}  // namespace qd
