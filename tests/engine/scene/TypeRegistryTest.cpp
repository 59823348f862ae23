// The type registry's lookups and bindable calls, and the field codecs' good and bad values.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/anim/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Binding.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/Animator.h"

namespace qd {
namespace {

// Small component types are registered here and then reached by name, as scene data does it:
// methods are invoked with a number as argument, fields are found through base types, and JSON
// values are read by the field codecs. Gauge is the plain case and the target of most calls.
// TypeRegistryTest registers it and places one in a world. CodecTest builds on that fixture and
// reads values through StubContext, which stands in for a scene load: checks that need finished
// objects are put aside during Read and run later by RunFixes.
class Gauge : public Component {
    QD_COMPONENT(Gauge)
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    int pings = 0;
    void Ping() { ++pings; }
    void SetCount(int n) { count = n; }
    void SetSpeed(float s) { speed = s; }
    void SetFlag(bool f) { flag = f; }

    static void Reflect(TypeBuilder<Gauge>& type) {
        type.Field("count", &Gauge::count)
            .Method("Ping", &Gauge::Ping)
            .Method("SetCount", &Gauge::SetCount)
            .Method("SetSpeed", &Gauge::SetSpeed)
            .Method("SetFlag", &Gauge::SetFlag);
    }
};

class FancyGauge : public Gauge {
    QD_COMPONENT(FancyGauge)
public:
    float glow = 0.0f;
    // Just glow is added here; count and the setters are reached through the link to Gauge, which
    // therefore has to be registered first.
    static void Reflect(TypeBuilder<FancyGauge>& type) { type.Base<Gauge>().Field("glow", &FancyGauge::glow); }
};

// An abstract base, as the card family has: registered for its fields, never placed itself.
class Dial : public Component {
    QD_COMPONENT(Dial)
public:
    int notches = 0;
    // Pure virtual, so a Dial cannot be constructed and the registry must accept a type it is
    // unable to place.
    virtual void Turn() = 0;
    // Turn is registered as a pointer to the virtual member, so a call through it runs the
    // override of the actual object.
    static void Reflect(TypeBuilder<Dial>& type) { type.Field("notches", &Dial::notches).Method("Turn", &Dial::Turn); }
};

class KnobDial : public Dial {
    QD_COMPONENT(KnobDial)
public:
    // Not reflected, so scene data cannot set it; it counts the calls that reached the override.
    int turns = 0;
    void Turn() override { ++turns; }
    static void Reflect(TypeBuilder<KnobDial>& type) { type.Base<Dial>(); }
};

// A base that is never registered, and a type that names it.
class LoneBase : public Component {
    QD_COMPONENT(LoneBase)
};
class Stray : public LoneBase {
    QD_COMPONENT(Stray)
public:
    static void Reflect(TypeBuilder<Stray>& type) { type.Base<LoneBase>(); }
};

class TypeRegistryTest : public testing::Test {
protected:
    // The base goes before the derived type, since registering a type whose base is unknown
    // throws. Registering anew for each test also brings back Gauge's full entry after the test
    // that replaces it with a shorter one.
    void SetUp() override {
        TypeRegistry::Register<Gauge>();
        TypeRegistry::Register<FancyGauge>();
        object = world.CreateObject("Dial");
        gauge = object->AddComponent<Gauge>();
    }
    // The world owns the object and its gauge; the two pointers below just refer to them. The
    // object is named Dial, which has nothing to do with the component type of that name.
    World world;
    GameObject* object = nullptr;
    Gauge* gauge = nullptr;
};

TEST_F(TypeRegistryTest, InvokeChecksTheArgumentAgainstTheMethod) {
    struct Case {
        const char* method;
        // An argument is a double whatever the method takes, or empty for none, so the registry
        // has to check that it fits before converting it.
        std::optional<double> arg;
        const char* error;  // null: the call goes through
    };
    // 3e9 is whole but above the largest 32-bit int, 2147483647, so it is refused like 2.5. A bool
    // takes exactly 0 or 1, which is why 2 fails.
    const Case cases[] = {
        {"Ping", std::nullopt, nullptr},
        {"Ping", 1.0, "takes no argument"},
        {"SetCount", 3.0, nullptr},
        {"SetCount", -7.0, nullptr},
        {"SetCount", 2.5, "takes an int"},
        {"SetCount", 3e9, "takes an int"},
        {"SetCount", std::nullopt, "got none"},
        {"SetSpeed", 2.5, nullptr},
        {"SetSpeed", std::nan(""), "takes a float"},
        {"SetFlag", 1.0, nullptr},
        {"SetFlag", 0.0, nullptr},
        {"SetFlag", 2.0, "takes a bool"},
        {"Explode", std::nullopt, "no bindable method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.arg ? " " + std::to_string(*c.arg) : " (no arg)"));
        // Cleared for each case, so that the sum checked after a refused call can be 0 only if
        // neither Ping nor SetCount left anything from this or an earlier row.
        gauge->count = gauge->pings = 0;
        std::string error;
        bool ok = TypeRegistry::Get().Invoke(*gauge, c.method, c.arg, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(c.method), std::string::npos) << "the error names the method: " << error;
        EXPECT_EQ(gauge->pings + gauge->count, 0) << "a refused call does not run";
    }

    // The table checks whether calls are accepted; these calls check that the converted value
    // arrives in each of the three argument types.
    std::string error;
    ASSERT_TRUE(TypeRegistry::Get().Invoke(*gauge, "SetCount", -7.0, error));
    EXPECT_EQ(gauge->count, -7);
    ASSERT_TRUE(TypeRegistry::Get().Invoke(*gauge, "SetFlag", 1.0, error));
    EXPECT_TRUE(gauge->flag);
    ASSERT_TRUE(TypeRegistry::Get().Invoke(*gauge, "SetSpeed", 2.5, error));
    EXPECT_FLOAT_EQ(gauge->speed, 2.5f);
}

TEST_F(TypeRegistryTest, DerivedTypesReachTheirBasesFieldsAndMethods) {
    const TypeInfo* fancy = TypeRegistry::Get().Find("FancyGauge");
    ASSERT_NE(fancy, nullptr);
    EXPECT_NE(fancy->FindField("glow"), nullptr);
    EXPECT_NE(fancy->FindField("count"), nullptr) << "inherited from Gauge";
    EXPECT_NE(fancy->FindMethod("SetCount"), nullptr);
    // The link runs one way: a base does not see the fields of a type derived from it.
    EXPECT_EQ(TypeRegistry::Get().Find("Gauge")->FindField("glow"), nullptr);

    GameObject* other = world.CreateObject("Other");
    auto* derived = other->AddComponent<FancyGauge>();
    std::string error;
    ASSERT_TRUE(TypeRegistry::Get().Invoke(*derived, "SetCount", 4.0, error)) << error;
    EXPECT_EQ(derived->count, 4);

    EXPECT_EQ(TypeRegistry::Get().FindOn(*other, "Gauge"), derived) << "a derived component counts as its base";
    EXPECT_EQ(TypeRegistry::Get().FindOn(*other, "FancyGauge"), derived);
    EXPECT_EQ(TypeRegistry::Get().FindOn(*object, "FancyGauge"), nullptr);
    EXPECT_EQ(TypeRegistry::Get().FindOn(*object, "NoSuchType"), nullptr);
}

TEST_F(TypeRegistryTest, AbstractBasesLendFieldsAndMethodsButCannotBePlaced) {
    TypeRegistry::Register<Dial>();
    TypeRegistry::Register<KnobDial>();
    // A world of its own, so that the loaded scene does not mix with the fixture's object.
    World w;
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadSceneText(
        w, R"({"objects": [{"name": "K", "components": [{"type": "KnobDial", "notches": 3}]}]})", "scenes/k.json",
        error))
        << error;
    auto* knob = w.Find("/K")->GetComponent<KnobDial>();
    // The data names KnobDial, which registers no field itself, so notches was found through Dial.
    EXPECT_EQ(knob->notches, 3);
    ASSERT_TRUE(TypeRegistry::Get().Invoke(*knob, "Turn", std::nullopt, error)) << error;
    EXPECT_EQ(knob->turns, 1) << "the virtual call reaches the derived type";
    EXPECT_EQ(TypeRegistry::Get().FindOn(*w.Find("/K"), "Dial"), knob);

    // Dial is a known type, so the error should say that it is a base type and not that the name
    // is unknown.
    EXPECT_FALSE(SceneLoader::LoadSceneText(w, R"({"objects": [{"name": "D", "components": [{"type": "Dial"}]}]})",
                                            "scenes/d.json", error));
    EXPECT_NE(error.find("base type"), std::string::npos) << error;
}

TEST_F(TypeRegistryTest, ABaseThatIsNotRegisteredIsAnErrorNotASilentSkip) {
    // Registration reports this by throwing. Without a throw the next line fails the test, and an
    // exception of another type is not caught here, so it fails the test as well.
    try {
        TypeRegistry::Register<Stray>();
        ADD_FAILURE() << "registered without its base";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("LoneBase"), std::string::npos) << e.what();
    }
}

TEST_F(TypeRegistryTest, RegisteringAgainReplacesTheEntryAndAllIsSorted) {
    // The function passed in takes the place of Gauge::Reflect, so the new entry knows Ping and
    // nothing else.
    TypeRegistry::Register<Gauge>([](TypeBuilder<Gauge>& t) { t.Method("Ping", &Gauge::Ping); });
    const TypeInfo* base = TypeRegistry::Get().Find("Gauge");
    EXPECT_EQ(base->FindField("count"), nullptr);
    EXPECT_EQ(base->FindMethod("SetCount"), nullptr);
    // Gauge registers four methods by default, so adding to the old entry would leave more than
    // one.
    EXPECT_EQ(base->methods.size(), 1u) << "not added to the old entry";
    // FancyGauge was not registered again, yet it finds Ping and no longer finds SetCount. Its
    // link must lead to the present Gauge entry, not to a copy taken when it was registered.
    EXPECT_NE(TypeRegistry::Get().Find("FancyGauge")->FindMethod("Ping"), nullptr)
        << "a derived type sees its base's new entry";
    EXPECT_EQ(TypeRegistry::Get().Find("FancyGauge")->FindMethod("SetCount"), nullptr);

    auto all = TypeRegistry::Get().All();
    // Two equal names side by side would still count as sorted, so the set below is needed to rule
    // out duplicates.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto* a, auto* b) { return a->name < b->name; }));
    std::set<std::string> names;
    for (auto* t : all) EXPECT_TRUE(names.insert(t->name).second) << "one entry per name: " << t->name;
}

// ---- codecs ----

class StubContext : public FieldContext {
public:
    // The owner may be null at first, but Owner() dereferences it, so it must be set before a
    // codec asks for it. CodecTest does this in SetUp.
    explicit StubContext(GameObject* o = nullptr) : owner(o) {}
    GameObject& Owner() override { return *owner; }
    // Nothing runs here. Keeping the work in a list lets a test check that Read accepts a value
    // whose target turns out to be missing later.
    void Defer(std::function<bool(std::string&)> fix) override { fixes.push_back(std::move(fix)); }
    // An empty path means the starting object itself, which is how a binding without a target
    // reaches its owner.
    GameObject* Resolve(GameObject& from, const std::string& path) override {
        return path.empty() ? &from : from.Find(path);
    }
    // One template, one sound and one sprite exist, so any other path can serve as the missing
    // asset in a test.
    bool TemplateExists(const std::string& path) override { return path == "templates/Box"; }
    bool ClipExists(const std::string& path) override { return path == "sounds/click"; }
    bool SpriteExists(const std::string& path) override { return path == "sprites/heart"; }
    // Stops at the first fix that fails and leaves its message in error. The list is not emptied,
    // so a test that uses the context again has to clear it first, or the old fixes run once more.
    bool RunFixes(std::string& error) {
        for (auto& f : fixes) {
            if (!f(error)) return false;
        }
        return true;
    }
    GameObject* owner;
    std::vector<std::function<bool(std::string&)>> fixes;
};

class CodecTest : public TypeRegistryTest {
protected:
    void SetUp() override {
        // The base must run first, because it creates the object that becomes the context's owner.
        TypeRegistryTest::SetUp();
        ctx.owner = object;
    }
    // Reads into a fresh value and returns it even if Read failed, so the caller's comparison
    // still runs. The text itself must be valid JSON, since Json::parse throws on anything else.
    template <class V>
    V Good(const char* json) {
        SCOPED_TRACE(json);
        V value{};
        std::string error;
        EXPECT_TRUE(FieldCodec<V>::Read(Json::parse(json), value, ctx, error)) << error;
        return value;
    }
    // The fragment may stand anywhere in the message, so a test can check just the part that
    // matters, such as the place "/1:" within an array.
    template <class V>
    void Bad(const char* json, const char* fragment) {
        V value{};
        std::string error;
        EXPECT_FALSE(FieldCodec<V>::Read(Json::parse(json), value, ctx, error)) << json;
        EXPECT_NE(error.find(fragment), std::string::npos) << json << " -> " << error;
    }
    StubContext ctx;
};

TEST_F(CodecTest, ScalarsVectorsAndColors) {
    EXPECT_TRUE(Good<bool>("true"));
    EXPECT_EQ(Good<int>("-12"), -12);
    EXPECT_EQ(Good<int>("3.0"), 3) << "a whole number written with a point is still whole";
    EXPECT_FLOAT_EQ(Good<float>("2"), 2.0f);
    EXPECT_EQ(Good<std::string>("\"Sınav\""), "Sınav");
    EXPECT_EQ(Good<Vec2>("[1, -2.5]"), (Vec2{1.0f, -2.5f}));
    // Two numbers are enough for a Vec3, with z staying 0.
    EXPECT_EQ(Good<Vec3>("[1, 2]"), (Vec3{1, 2, 0}));
    EXPECT_EQ(Good<Vec3>("[1, 2, 3]"), (Vec3{1, 2, 3}));
    // Three numbers leave alpha at 255, and so does the six-digit hex form below.
    EXPECT_EQ(Good<Color>("[255, 0, 51]"), Color::FromRGBA8(255, 0, 51, 255));
    EXPECT_EQ(Good<Color>("[44, 55, 89, 128]"), Color::FromRGBA8(44, 55, 89, 128));
    EXPECT_EQ(Good<Color>("\"#F24495\""), Color::FromRGBA8(242, 68, 149, 255));
    // Lower-case digits work too, and the last pair is alpha: 80 in hex is 128.
    EXPECT_EQ(Good<Color>("\"#29abe280\""), Color::FromRGBA8(41, 171, 226, 128));
    EXPECT_EQ(Good<Ease>("\"OutBack\""), Ease::OUT_BACK);

    Bad<bool>("1", "expected true or false, got 1");
    Bad<int>("2.5", "expected a whole number in int range, got 2.5");
    // This is 2 to the power of 32, which would turn into 0 if it were cut down to 32 bits instead
    // of being checked.
    Bad<int>("4294967296", "got 4294967296");
    Bad<int>("\"3\"", "got a string");
    Bad<float>("null", "expected a number, got null");
    // A valid double, but far above the largest float, about 3.4e38, so it must not become
    // infinity.
    Bad<float>("1e300", "expected a number");
    Bad<std::string>("7", "expected a string, got 7");
    Bad<Vec2>("[1]", "expected an array of 2 numbers [x, y], got an array of 1");
    Bad<Vec2>("[1, \"a\"]", "/1: expected a number, got a string");
    Bad<Vec3>("[1, 2, 3, 4]", "got an array of 4");
    Bad<Color>("\"red\"", "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    Bad<Color>("\"#12345G\"", "#RRGGBB");
    Bad<Color>("[1, 2]", "expected an array of 3 or 4 numbers, got an array of 2");
    Bad<Color>("{}", "expected an array of 3 or 4 numbers, got an object");
    Bad<Color>("[0, 256, 0]", "/1: expected a whole number 0..255, got 256");
    Bad<Color>("[0, 0.5, 0]", "/1: expected a whole number 0..255, got 0.5");
    Bad<Ease>("\"Bouncy\"", "unknown ease \"Bouncy\"");
}

TEST_F(CodecTest, AssetReferencesMustExist) {
    EXPECT_EQ(Good<TemplateRef>("\"templates/Box\"").path, "templates/Box");
    // A null is read without an error and gives an empty reference, which tests as false.
    EXPECT_FALSE(Good<TemplateRef>("null"));
    EXPECT_EQ(Good<AudioClip>("\"sounds/click\"").path, "sounds/click");
    EXPECT_FALSE(Good<AudioClip>("\"\"")) << "empty means no clip";
    Bad<TemplateRef>("\"templates/Nope\"", "no template \"templates/Nope\"");
    Bad<TemplateRef>("3", "expected a template path");
    Bad<AudioClip>("\"sounds/boom\"", "no sound \"sounds/boom\"");

    std::string sprite, error;
    // Sprite paths are read by a free function into a plain string, so Good and Bad, which go
    // through FieldCodec, cannot be used here.
    EXPECT_TRUE(ReadSpritePath(Json("sprites/heart"), sprite, ctx, error)) << error;
    EXPECT_FALSE(ReadSpritePath(Json("sprites/star"), sprite, ctx, error));
    EXPECT_NE(error.find("no sprite \"sprites/star\""), std::string::npos) << error;
}

TEST_F(CodecTest, BindingsCheckTypeMethodAndArgumentThenResolveTheTarget) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Read itself refuses these, before any fix runs, so whether ".." leads to an object plays no
    // part. The message starts with the key at fault where there is one.
    const Case bad[] = {
        {R"("Dial")", "expected a binding"},
        {R"({"target": "..", "component": "Gauge", "method": "Ping", "extra": 1})", "/extra: unknown key"},
        {R"({"target": "..", "method": "Ping"})", "needs a \"component\""},
        {R"({"target": "..", "component": "Nope", "method": "Ping"})", "/component: unknown component type \"Nope\""},
        {R"({"target": "..", "component": "Gauge", "method": "Nope"})",
         "/method: Gauge has no bindable method \"Nope\""},
        {R"({"target": "..", "component": "Gauge", "method": "Ping", "arg": 1})", "/arg: Gauge.Ping takes no argument"},
        {R"({"target": "..", "component": "Gauge", "method": "SetCount"})", "needs an \"arg\""},
        {R"({"target": "..", "component": "Gauge", "method": "SetCount", "arg": 2.5})",
         "/arg: Gauge.SetCount takes an int"},
        {R"({"target": "..", "component": "Gauge", "method": "SetFlag", "arg": 3})",
         "/arg: Gauge.SetFlag takes a bool"},
        {R"({"target": 5, "component": "Gauge", "method": "Ping"})", "/target: expected an object path"},
    };
    for (const Case& c : bad) Bad<Binding>(c.json, c.error);

    Binding flag = Good<Binding>(R"({"component": "Gauge", "method": "SetFlag", "arg": true})");
    EXPECT_EQ(flag.arg, 1.0) << "JSON true is the bool argument 1";
    EXPECT_EQ(flag.targetPath, "") << "no target: the object holding the binding";

    // Fixes put aside by the reads above may refer to values that were local to Good or Bad and
    // are gone by now, so they must not be run.
    ctx.fixes.clear();
    // The child carries no Gauge; its parent does. That makes ".." a target that works and the
    // child itself one that does not.
    GameObject* child = world.CreateObject("Needle", object);
    StubContext childCtx(child);
    Binding toParent, toNothing, toWrongType;
    std::string error;
    ASSERT_TRUE(FieldCodec<Binding>::Read(
        Json::parse(R"({"target": "..", "component": "Gauge", "method": "SetCount", "arg": 9})"), toParent, childCtx,
        error));
    // The target is filled in by this step, so Invoke can come only after it.
    ASSERT_TRUE(childCtx.RunFixes(error)) << error;
    EXPECT_EQ(toParent.target.Get(), object);
    ASSERT_TRUE(toParent.Invoke());
    EXPECT_EQ(gauge->count, 9);

    childCtx.fixes.clear();
    // Read succeeds, since the type and method are known; that Gone does not exist is found when
    // the fixes run.
    ASSERT_TRUE(FieldCodec<Binding>::Read(Json::parse(R"({"target": "Gone", "component": "Gauge", "method": "Ping"})"),
                                          toNothing, childCtx, error));
    EXPECT_FALSE(childCtx.RunFixes(error));
    EXPECT_NE(error.find("no object there"), std::string::npos) << error;

    childCtx.fixes.clear();
    // With no target the binding means Needle itself. FancyGauge is a registered type, so the
    // missing component is noticed only by the fix.
    ASSERT_TRUE(FieldCodec<Binding>::Read(Json::parse(R"({"component": "FancyGauge", "method": "Ping"})"), toWrongType,
                                          childCtx, error));
    EXPECT_FALSE(childCtx.RunFixes(error));
    EXPECT_NE(error.find("has no FancyGauge"), std::string::npos) << error;
}

TEST_F(CodecTest, AnimationClipsValidatePropertiesAndKeys) {
    // A key is a time followed by as many values as the property takes: two for scale, four for
    // color. The second track leaves out its path, and the second clip has a duration but no keys.
    auto clips = Good<std::map<std::string, AnimationClip>>(R"({
        "show": {"loop": true, "tracks": [
            {"path": "", "property": "scale", "keys": [[0, 0, 0], [0.3, 1.2, 1.2], [0.5, 1, 1]]},
            {"property": "color", "keys": [[0, 255, 255, 255, 0], [0.25, 255, 255, 255, 255]]}]},
        "hide": {"duration": 2, "tracks": []}})");
    ASSERT_EQ(clips.size(), 2u);
    const AnimationClip& show = clips["show"];
    EXPECT_TRUE(show.loop);
    // The scale track ends at 0.5 and the color track at 0.25, so the later of the two gives the
    // length.
    EXPECT_FLOAT_EQ(show.duration, 0.5f) << "without a duration the clip ends at its last key";
    ASSERT_EQ(show.tracks.size(), 2u);
    EXPECT_EQ(show.tracks[0].property, "scale");
    ASSERT_EQ(show.tracks[0].keys.size(), 3u);
    EXPECT_FLOAT_EQ(show.tracks[0].keys[1].time, 0.3f);
    // The key [0.3, 1.2, 1.2] is split into the time 0.3 and two values.
    EXPECT_EQ(show.tracks[0].keys[1].value, (std::vector<float>{1.2f, 1.2f}));
    EXPECT_FLOAT_EQ(clips["hide"].duration, 2.0f);

    using Clips = std::map<std::string, AnimationClip>;
    Bad<Clips>(R"({"a": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}})",
               "/a/tracks/0/property: unknown property \"wobble\"");
    // A position needs two values, but this key has just one after its time.
    Bad<Clips>(R"({"a": {"tracks": [{"property": "pos", "keys": [[0, 1]]}]}})",
               "/a/tracks/0/keys/0: expected a key [time, 2 values]");
    Bad<Clips>(R"({"a": {"tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]}})", "in time order");
    // Index 1 is the first color value, since index 0 holds the time.
    Bad<Clips>(R"({"a": {"tracks": [{"property": "color", "keys": [[0, 300, 0, 0, 0]]}]}})",
               "/keys/0/1: expected a number 0..255");
    Bad<Clips>(R"({"a": {"speed": 2}})", "/a/speed: unknown key");
    Bad<Clips>(R"({"a": {"tracks": [{"property": "alpha", "keys": []}]}})", "non-empty array of keys");

    // The reads above went through the same context, so their fixes are dropped and the failure
    // below can come only from the Mark track.
    ctx.fixes.clear();
    Clips missing;
    std::string error;
    ASSERT_TRUE(FieldCodec<Clips>::Read(
        Json::parse(R"({"a": {"tracks": [{"path": "Mark", "property": "alpha", "keys": [[0, 1]]}]}})"), missing, ctx,
        error));
    EXPECT_FALSE(ctx.RunFixes(error)) << "a track's object must exist once the load is built";
    EXPECT_NE(error.find("no object at \"Mark\""), std::string::npos) << error;
}

}  // namespace
}  // namespace qd
