// Scenes and templates from JSON: hierarchy, layout, fields, references, bindings, template
// instances with overrides, creation order, and all-or-nothing errors that name file and spot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/TextLabel.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// Shared by the Probes of the whole process and filled in the order their callbacks run, so
// comparing the full vector checks which callbacks came and in what order. A test that looks at a
// later phase has to clear it first, or the entries of the earlier phase are compared as well.
std::vector<std::string> journal;

// Notes its lifecycle with the field values it sees then, so tests can tell when fields were filled.
class Probe : public Component {
    QD_COMPONENT(Probe)
public:
    std::string label;
    // Written in JSON as a path. A path without a leading slash starts at the object that owns the
    // component, so ".." is its parent and "../Label" a sibling; a leading slash starts at the
    // world's roots.
    Ref<GameObject> other;
    // The JSON gives the path of an object here as well, and the loader stores the Image found on
    // it, not the object.
    Ref<Image> image;
    // Left out of Reflect, so no scene can set it. It changes only through Add, which makes it a
    // count of what bindings have done.
    int added = 0;
    void Add(int n) { added += n; }

    // The strings are the names JSON uses for keys and for a binding's "method". Their order
    // matters too: the unknown field error lists them as "label, other, image", and a test
    // compares that text.
    static void Reflect(TypeBuilder<Probe>& type) {
        type.Field("label", &Probe::label)
            .Field("other", &Probe::other)
            .Field("image", &Probe::image)
            .Method("Add", &Probe::Add);
    }

protected:
    // Writes the label and the path of the reference, or "-" when it is empty, as in "A create a
    // /C". If the loader ran this step before filling the fields, the label would be missing and
    // the path would read "-".
    void OnCreate() override {
        journal.push_back(Owner().Name() + " create " + label + " " + (other ? other->Path() : "-"));
    }
    void OnActivate() override { journal.push_back(Owner().Name() + " activate"); }
    // Lets the error cases show that a component which never had its creation step is not told of
    // its destruction either.
    void OnDestroy() override { journal.push_back(Owner().Name() + " destroy"); }
};

// Holds a template to make later, as a game's spawner of cards or popups does.
class Spawner : public Component {
    QD_COMPONENT(Spawner)
public:
    // Filled from a template path. Loading checks that template, and the ones its own fields lead
    // to, but creates nothing in the world from it.
    TemplateRef spawn;
    static void Reflect(TypeBuilder<Spawner>& type) { type.Field("spawn", &Spawner::spawn); }
};

// Gives each test an asset folder of its own, filled through Write, and a world that already holds
// one root object. That object stands for whatever was there before a load, so tests can check
// that loading adds after it and that a failure leaves it alone.
class SceneLoaderTest : public WorldTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Removing the folder first clears what a run that never reached TearDown may
        // have left under the same id.
        root = fs::path(testing::TempDir()) / ("qd-scenes-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        Resources::SetRoot(root);
        TypeRegistry::Register<Probe>();
        TypeRegistry::Register<Spawner>();
        // Parsed templates are cached by path, and several tests write a different
        // templates/Card.json. Without this a test could be given the Card of an earlier test in
        // the same process.
        SceneLoader::ClearCache();
        existing = world.CreateObject("Existing");
        // The journal is a global and outlives the fixture, so entries of an earlier test would
        // otherwise be compared in this one.
        journal.clear();
    }
    void TearDown() override { fs::remove_all(root); }
    // Takes a path relative to the asset root, makes the missing folders and replaces a file that
    // is already there, which the cache tests rely on. The stream is a temporary, closed at the
    // end of its statement, so the text is in the file before a loader opens it.
    void Write(const std::string& rel, std::string_view text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    // Gives null both when there is no object at the path and when the object has no T, so a null
    // alone does not say which of the two happened.
    template <class T>
    T* Get(const char* path) {
        GameObject* o = world.Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    fs::path root;
    GameObject* existing = nullptr;
};

TEST_F(SceneLoaderTest, LoadsHierarchyLayoutFieldsReferencesAndBindings) {
    // The references point in both directions: Heart's ".." goes up to Panel, while Hidden names
    // /Later/Target, which comes after it in the file. A loader that resolved each reference as it
    // made the component would find nothing there, so resolving has to wait for the whole
    // hierarchy.
    Write("scenes/main.json", R"({"objects": [
      {"name": "Canvas",
       "components": [{"type": "Image", "color": "#2C3759", "shape": "ROUNDED_RECT", "cornerRadius": 48}],
       "children": [
         {"name": "Panel",
          "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pos": [0, 40], "size": [-60, 300],
                   "pivot": [0.5, 0], "scale": 2, "rotation": 5},
          "children": [
            {"name": "Heart", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
             "components": [{"type": "Image"}, {"type": "Probe", "label": "heart", "other": ".."}]},
            {"name": "Title", "rect": {"size": [400, 80], "scale": [1, -1]},
             "components": [{"type": "Text", "text": "Hi", "hAlign": "LEFT", "fontSize": 60}]}]},
         {"name": "Hidden", "active": false,
          "components": [{"type": "Probe", "label": "hidden", "other": "/Later/Target"}]}]},
      {"name": "Later", "children": [{"name": "Target", "components": [
         {"type": "Probe", "label": "target", "other": "/Canvas/Panel/Heart", "image": "/Canvas/Panel/Heart"},
         {"type": "Button", "onClick": [
            {"target": "/Canvas/Panel/Heart", "component": "Probe", "method": "Add", "arg": 2}]}]}]}]})");
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadScene(world, "scenes/main", error)) << error;

    auto roots = world.Roots();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0], existing) << "a scene goes after the roots already there";
    EXPECT_EQ(roots[1]->Name(), "Canvas");
    EXPECT_EQ(roots[2]->Name(), "Later");
    GameObject* canvas = roots[1];
    ASSERT_EQ(canvas->ChildCount(), 2u);
    EXPECT_EQ(canvas->Child(0)->Name(), "Panel");
    EXPECT_EQ(canvas->Child(1)->Name(), "Hidden");
    EXPECT_EQ(world.Find("/Canvas/Panel")->Child(1)->Name(), "Title");
    EXPECT_FALSE(world.Find("/Canvas/Hidden")->ActiveSelf());
    EXPECT_TRUE(world.Find("/Canvas/Panel")->ActiveInHierarchy());

    // Only some of the objects above have a "rect" in the JSON, yet the loader must give a
    // LayoutRect to each one it makes. The existing root is skipped because CreateObject made it,
    // not the loader.
    world.ForEachObject([&](GameObject& o) {
        if (&o != existing) {
            EXPECT_NE(o.GetComponent<LayoutRect>(), nullptr) << o.Path() << " has a layout rectangle";
        }
    });
    auto* canvasRect = canvas->GetComponent<LayoutRect>();
    EXPECT_EQ(canvasRect->anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(canvasRect->anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(canvasRect->sizeDelta, (Vec2{0, 0})) << "no rect: stretched over the parent";
    auto* panel = Get<LayoutRect>("/Canvas/Panel");
    EXPECT_EQ(panel->anchoredPosition, (Vec2{0, 40}));
    // Panel's anchors span the parent's width but meet at 0.5 in height. So -60 makes it 60
    // narrower than the parent, while 300 is its height as it stands.
    EXPECT_EQ(panel->sizeDelta, (Vec2{-60, 300}));
    EXPECT_EQ(panel->pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(panel->scale, (Vec2{2, 2})) << "one number scales both axes";
    EXPECT_FLOAT_EQ(panel->rotation, 5.0f);
    EXPECT_EQ(Get<LayoutRect>("/Canvas/Panel/Heart")->sizeDelta, (Vec2{0, 0})) << "stretching axes add no size";
    auto* title = Get<LayoutRect>("/Canvas/Panel/Title");
    // A rect that leaves its anchors out is pinned to the parent's centre. This differs from an
    // object with no rect at all, such as Canvas, whose anchors run from 0 to 1.
    EXPECT_EQ(title->anchorMin, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(title->sizeDelta, (Vec2{400, 80}));
    EXPECT_EQ(title->scale, (Vec2{1, -1}));

    auto* backdrop = canvas->GetComponent<Image>();
    // "#2C3759" is read as pairs of hex digits: 2C is 44, 37 is 55 and 59 is 89. No alpha is
    // given, and the result must equal the colour built from those three numbers alone.
    EXPECT_EQ(backdrop->color, Color::FromRGBA8(44, 55, 89));
    EXPECT_EQ(backdrop->shape, ImageShape::ROUNDED_RECT);
    EXPECT_FLOAT_EQ(backdrop->cornerRadius, 48.0f);
    auto* text = Get<TextLabel>("/Canvas/Panel/Title");
    EXPECT_EQ(text->text, "Hi");
    EXPECT_EQ(text->hAlign, HAlign::LEFT);
    EXPECT_FLOAT_EQ(text->fontSize, 60.0f);

    auto* heart = Get<Probe>("/Canvas/Panel/Heart");
    EXPECT_EQ(heart->other.Get(), world.Find("/Canvas/Panel")) << "relative \"..\"";
    EXPECT_EQ(Get<Probe>("/Canvas/Hidden")->other.Get(), world.Find("/Later/Target")) << "absolute, forward";
    EXPECT_EQ(Get<Probe>("/Later/Target")->image.Get(), Get<Image>("/Canvas/Panel/Heart")) << "a component by path";

    auto* button = Get<Button>("/Later/Target");
    ASSERT_EQ(button->onClick.size(), 1u);
    EXPECT_EQ(button->onClick[0].target.Get(), world.Find("/Canvas/Panel/Heart"));
    // The binding carries its argument of 2 from the JSON. Invoke calls Heart's Add once, taking
    // added from 0 to 2, and Click runs the same binding again, giving 4.
    EXPECT_TRUE(button->onClick[0].Invoke());
    EXPECT_EQ(heart->added, 2);
    button->Click();
    EXPECT_EQ(heart->added, 4);
}

// Hierarchy order is depth first: B is A's child, so it is created before C, the next root. B is
// inactive and still gets its creation step, and C can refer to it; only its activate entry is
// missing.
TEST_F(SceneLoaderTest, CreationStepsRunAfterEveryFieldIsFilledInHierarchyOrder) {
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadSceneText(world, R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "a", "other": "/C"}],
         "children": [{"name": "B", "active": false, "components": [{"type": "Probe", "label": "b", "other": "/C"}]}]},
        {"name": "C", "components": [{"type": "Probe", "label": "c", "other": "/A/B"}]}]})",
                                           "scenes/order.json", error))
        << error;
    // Every creation step sees the references resolved, even to objects made after it; becoming
    // active follows once everything is created, and skips the inactive object.
    EXPECT_EQ(journal, (std::vector<std::string>{"A create a /C", "B create b /C", "C create c /A/B", "A activate",
                                                 "C activate"}));
}

TEST_F(SceneLoaderTest, TemplateInstancesWithOverridesAreIndependentCopies) {
    // "../Label" has no target inside Badge itself. It resolves only where a Badge is placed
    // beside an object named Label, as Card does below.
    Write("templates/Badge.json", R"({"name": "Badge",
        "components": [{"type": "Text", "text": "badge"}, {"type": "Probe", "label": "badge", "other": "../Label"}]})");
    // Card changes the text of its inner Badge from "badge" to "new". That is the middle layer of
    // three: the template's own value, the override of the template around it, then the override
    // of the scene.
    Write("templates/Card.json", R"({"name": "Card", "rect": {"size": [300, 400]},
        "components": [{"type": "Image", "color": [255, 255, 255]}, {"type": "Probe", "label": "card", "other": "Label"}],
        "children": [
          {"name": "Label", "components": [{"type": "Text", "text": "?", "fontSize": 40}]},
          {"template": "templates/Badge", "overrides": [{"component": "Text", "fields": {"text": "new"}}]}]})");
    std::string error;
    // Left has two override entries for the same Badge, one for a field and one for its active
    // flag, and both must apply. It also adds a component and a child that Card does not have;
    // Right adds neither, so anything of Left's that shows up there has leaked between copies.
    ASSERT_TRUE(SceneLoader::LoadSceneText(world, R"({"objects": [{"name": "Table", "children": [
        {"template": "templates/Card", "name": "Left", "rect": {"pos": [-200, 0], "size": [300, 400]},
         "overrides": [{"path": "Label", "component": "Text", "fields": {"text": "A"}},
                       {"path": "Badge", "component": "Text", "fields": {"fontSize": 30}},
                       {"path": "Badge", "active": false}],
         "components": [{"type": "OpacityGroup", "alpha": 0.5}],
         "children": [{"name": "Extra"}]},
        {"template": "templates/Card", "name": "Right",
         "overrides": [{"path": "", "component": "Probe", "fields": {"label": "right"}}]}]}]})",
                                           "scenes/table.json", error))
        << error;

    EXPECT_EQ(Get<TextLabel>("/Table/Left/Label")->text, "A");
    EXPECT_EQ(Get<TextLabel>("/Table/Right/Label")->text, "?") << "an override changes only its own instance";
    EXPECT_EQ(Get<TextLabel>("/Table/Left/Badge")->text, "new") << "the inner template's override holds";
    EXPECT_FLOAT_EQ(Get<TextLabel>("/Table/Left/Badge")->fontSize, 30.0f) << "the outer one adds to it";
    // Neither Badge, Card nor Right gives this label a font size, so 48 is the value a TextLabel
    // starts with. A change to that default has to be made here too.
    EXPECT_FLOAT_EQ(Get<TextLabel>("/Table/Right/Badge")->fontSize, 48.0f);
    EXPECT_FALSE(world.Find("/Table/Left/Badge")->ActiveSelf());
    EXPECT_TRUE(world.Find("/Table/Right/Badge")->ActiveSelf());

    EXPECT_FLOAT_EQ(Get<OpacityGroup>("/Table/Left")->alpha, 0.5f);
    EXPECT_EQ(Get<OpacityGroup>("/Table/Right"), nullptr);
    // Label and Badge come from Card and Extra from the scene, which makes 3; Right has just the
    // first two.
    ASSERT_EQ(world.Find("/Table/Left")->ChildCount(), 3u);
    EXPECT_EQ(world.Find("/Table/Left")->Child(2)->Name(), "Extra") << "added children come after the template's";
    EXPECT_EQ(world.Find("/Table/Right")->ChildCount(), 2u);
    EXPECT_EQ(Get<LayoutRect>("/Table/Left")->anchoredPosition, (Vec2{-200, 0}));
    EXPECT_EQ(Get<LayoutRect>("/Table/Right")->sizeDelta, (Vec2{300, 400})) << "the template's own rect";

    EXPECT_EQ(Get<Probe>("/Table/Left")->label, "card");
    EXPECT_EQ(Get<Probe>("/Table/Right")->label, "right");
    EXPECT_EQ(Get<Probe>("/Table/Left")->other.Get(), world.Find("/Table/Left/Label")) << "paths stay inside the copy";
    EXPECT_EQ(Get<Probe>("/Table/Right")->other.Get(), world.Find("/Table/Right/Label"));
    // The path leaves Badge and lands on the Label of the Card copy around it, so a nested
    // template's paths are followed from where the object was placed, not within the template's
    // file.
    EXPECT_EQ(Get<Probe>("/Table/Right/Badge")->other.Get(), world.Find("/Table/Right/Label"));

    // At run time: creation steps are done when Instantiate returns.
    journal.clear();
    GameObject* table = world.Find("/Table");
    GameObject* card = SceneLoader::Instantiate(world, "templates/Card", table, error);
    ASSERT_NE(card, nullptr) << error;
    EXPECT_EQ(card->Parent(), table);
    // Left and Right hold positions 0 and 1, so the new card goes last at 2.
    EXPECT_EQ(card->SiblingIndex(), 2u);
    // Both creation entries come before the first activation, as in a scene load. Label has no
    // Probe and leaves no entry, and the cards already on the table are not told anything again.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Card create card /Table/Card/Label", "Badge create badge /Table/Card/Label",
                                        "Card activate", "Badge activate"}));

    // Parsed templates are cached by path until the cache is cleared.
    Write("templates/Card.json", R"({"name": "Rewritten"})");
    EXPECT_EQ(SceneLoader::Instantiate(world, TemplateRef{"templates/Card"}, nullptr)->Name(), "Card");
    SceneLoader::ClearCache();
    EXPECT_EQ(SceneLoader::Instantiate(world, TemplateRef{"templates/Card"}, nullptr)->Name(), "Rewritten");
}

// Builds an object with the given number of descendants, each the only child of the one before.
// Nested(1) gives {"name": "n", "children": [{"name": "n"}]}: the first loop opens a level each
// time, the second closes it.
std::string Nested(int depth) {
    std::string s = R"({"name": "n")";
    for (int i = 0; i < depth; ++i) s += R"(, "children": [{"name": "n")";
    for (int i = 0; i < depth; ++i) s += "}]";
    return s + "}";
}

TEST_F(SceneLoaderTest, ErrorsNameFileAndSpotAndLeaveNothingBehind) {
    // A and B contain each other as children, and Self contains itself. Making a copy of any of
    // them would never end, so the loader has to notice the repeated template while it follows
    // them.
    Write("templates/A.json", R"({"name": "A", "children": [{"template": "templates/B"}]})");
    Write("templates/B.json", R"({"name": "B", "children": [{"template": "templates/A"}]})");
    Write("templates/Self.json", R"({"name": "S", "components": [{"type": "Probe"}],
                                     "children": [{"template": "templates/Self"}]})");
    Write("templates/Plain.json", R"({"name": "Plain", "children": [{"name": "Label"}]})");
    Write("templates/Broken.json", R"({"name": "Broken",)");
    Write("templates/Unknown.json", R"({"name": "U", "children": [{"name": "K", "components": [{"type": "Nope"}]}]})");
    // Leads has no fault of its own; the unknown component is in the template its field names. It
    // shows that the check follows template fields from file to file.
    Write("templates/Leads.json",
          R"({"name": "L", "components": [{"type": "Spawner", "spawn": "templates/Unknown"}]})");
    // A valid object goes before the faulty one in all cases but the first, which moves the fault
    // to /objects/1. It also means that something good has been read by the time the load fails,
    // and that has to go too. The trailing comma joins the two in the list.
    const std::string ok = R"({"name": "Fine", "components": [{"type": "Probe", "label": "fine"}]}, )";
    struct Case {
        std::string objects;  // the scene's object list, without brackets
        std::string error;    // the whole message, or its start
    };
    // The spot names the file where the fault was met. For A and B that is B's file, since B's
    // child is the one that closes the loop, and the message gives the whole round. The last case
    // is well formed at each level, so only its depth can make it fail, and just the start of its
    // long spot is compared.
    const Case cases[] = {
        {R"({"name": "A",})", "scenes/case.json: invalid JSON: parse error at line 1"},
        {ok + R"({"name": "X", "components": [{"type": "Probe"}, {"type": "Nope"}]})",
         "scenes/case.json: /objects/1/components/1/type: unknown component type \"Nope\""},
        {ok + R"({"name": "X", "components": [{"type": "Probe", "colour": 1}]})",
         "scenes/case.json: /objects/1/components/0/colour: Probe has no field \"colour\" (it has label, other, "
         "image)"},
        {ok + R"({"name": "X", "components": [{"type": "Button", "onClick": [
             {"target": "/Fine", "component": "Probe", "method": "Add", "arg": 1},
             {"target": "/Fine", "component": "Probe", "method": "Jump"}]}]})",
         "scenes/case.json: /objects/1/components/0/onClick/1/method: Probe has no bindable method \"Jump\""},
        {ok + R"({"name": "X", "children": [{"name": "Y", "components": [{"type": "Probe", "other": "../Nope"}]}]})",
         "scenes/case.json: /objects/1/children/0/components/0/other: no object at \"../Nope\" (from \"/X/Y\")"},
        {ok + R"({"name": "X", "components": [{"type": "Button", "onClick": [
             {"target": "/Fine", "component": "Button", "method": "Click"}]}]})",
         "scenes/case.json: /objects/1/components/0/onClick/0/method: Button has no bindable method"},
        {ok + R"({"name": "X", "components": [{"type": "Button", "onClick": [
             {"target": "/X", "component": "Probe", "method": "Add", "arg": 1}]}]})",
         "scenes/case.json: /objects/1/components/0/onClick: binding Probe.Add to \"/X\": \"/X\" has no Probe"},
        {ok + R"({"template": "templates/Missing"})",
         "scenes/case.json: /objects/1/template: no template \"templates/Missing\""},
        {ok + R"({"template": "templates/A"})",
         "templates/B.json: /children/0/template: template cycle: templates/A -> templates/B -> templates/A"},
        {ok + R"({"template": "templates/Self"})", "templates/Self.json: /children/0/template: template cycle"},
        {ok + R"({"template": "templates/Broken"})", "templates/Broken.json: invalid JSON"},
        {ok + R"({"name": "X", "components": [{"type": "Spawner", "spawn": "templates/Broken"}]})",
         "scenes/case.json: /objects/1/components/0/spawn: templates/Broken.json: invalid JSON"},
        {ok + R"({"name": "X", "components": [{"type": "Spawner", "spawn": "templates/Leads"}]})",
         "scenes/case.json: /objects/1/components/0/spawn: templates/Leads.json: /components/0/spawn: "
         "templates/Unknown.json: /children/0/components/0/type: unknown component type \"Nope\""},
        {ok + R"({"template": "../secrets"})",
         "scenes/case.json: /objects/1/template: \"../secrets\" is not an asset path"},
        {ok + R"({"template": "templates/Plain", "overrides": [{"path": "Nope", "component": "Text", "fields": {}}]})",
         "scenes/case.json: /objects/1/overrides/0/path: no object \"Nope\" inside template \"templates/Plain\""},
        {ok + R"({"template": "templates/Plain", "overrides": [{"path": "Label", "component": "Text", "fields": {}}]})",
         "scenes/case.json: /objects/1/overrides/0/component: \"Label\" in template \"templates/Plain\" has no Text"},
        {ok + R"({"name": "X", "components": [{"type": "Image", "color": {"r": 1}}]})",
         "scenes/case.json: /objects/1/components/0/color: expected an array of 3 or 4 numbers, got an object"},
        {ok + R"({"name": "X", "components": [{"type": "Image", "color": [1, 2, 3, 999]}]})",
         "scenes/case.json: /objects/1/components/0/color/3: expected a whole number 0..255, got 999"},
        {ok + R"({"name": "X", "components": [{"type": "Image", "shape": "HEXAGON"}]})",
         "scenes/case.json: /objects/1/components/0/shape: unknown value \"HEXAGON\"; one of: RECT ROUNDED_RECT"},
        {ok + R"({"name": "X", "components": [{"type": "Image", "sprite": "sprites/none"}]})",
         "scenes/case.json: /objects/1/components/0/sprite: no sprite \"sprites/none\""},
        {ok + R"({"name": "X", "components": [{"type": "AudioPlayer", "clip": "sounds/none"}]})",
         "scenes/case.json: /objects/1/components/0/clip: no sound \"sounds/none\""},
        {ok + R"({"name": "X", "colour": 1})", "scenes/case.json: /objects/1/colour: unknown key"},
        {ok + R"({"name": "X", "rect": {"width": 1}})", "scenes/case.json: /objects/1/rect/width: unknown key"},
        {ok + R"({"name": "X/Y"})", "scenes/case.json: /objects/1/name: an object name must not"},
        {ok + R"({"name": "X", "components": [{"type": "LayoutRect"}]})",
         "scenes/case.json: /objects/1/components/0/type: every object has its LayoutRect already"},
        {ok + Nested(300), "scenes/case.json: /objects/1/children/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects.substr(0, 160));
        // Taken afresh for each case, so an object left by one case is not blamed on the next.
        std::size_t live = Object::LiveCount();
        std::string error;
        EXPECT_FALSE(
            SceneLoader::LoadSceneText(world, "{\"objects\": [" + c.objects + "]}", "scenes/case.json", error));
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        // Compared before the Tick below, so the objects of the failed load must be gone when
        // LoadSceneText returns, not a frame later.
        EXPECT_EQ(Object::LiveCount(), live) << "nothing of the failed load stays";
        EXPECT_EQ(world.Roots(), std::vector<GameObject*>{existing});
        // What is streamed after EXPECT_TRUE is evaluated only when the check fails, so front() is
        // reached only with an entry in the journal.
        EXPECT_TRUE(journal.empty()) << "components never created get no callbacks: " << journal.front();
        journal.clear();
        // Runs a frame on the world after the failure. The journal was cleared just before, so a
        // callback that reached a leftover Probe now would show in the next case's check.
        world.Tick(1.0 / 60);
    }
}

TEST_F(SceneLoaderTest, TemplateFieldsAreBuiltOnceAtLoadWithoutCreationSteps) {
    // The card reaches the scene by an absolute path and, through its own template field, a popup
    // that names the card again: both are fine for templates made later in play.
    Write("templates/Card.json", R"({"name": "Card", "components": [
        {"type": "Probe", "label": "card", "other": "/Fine"}, {"type": "Spawner", "spawn": "templates/Popup"}]})");
    // Card and Popup name each other, but through fields that hold a template for later, so
    // loading has an end. The same loop through children is an error, as templates A and B show in
    // the test before.
    Write("templates/Popup.json",
          R"({"name": "Popup", "components": [{"type": "Spawner", "spawn": "templates/Card"}]})");
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadSceneText(world, R"({"objects": [
        {"name": "Fine", "components": [{"type": "Probe", "label": "fine"}]},
        {"name": "Deck", "components": [{"type": "Spawner", "spawn": "templates/Card"}]}]})",
                                           "scenes/deck.json", error))
        << error;
    // Fine has no reference, hence the "-". Card holds a Probe too, and was checked during this
    // load, but has no entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"Fine create fine -", "Fine activate"}))
        << "the check makes nothing that lives";
    // Existing, Fine and Deck; neither the card nor the popup has become a root.
    EXPECT_EQ(world.Roots().size(), 3u);
    world.FreeDestroyed();

    // Rewritten with the caches cleared, the chain is checked again and the fault found at its end.
    Write("templates/Popup.json", R"({"name": "Popup", "components": [{"type": "Nope"}]})");
    SceneLoader::ClearCache();
    EXPECT_FALSE(SceneLoader::LoadSceneText(world, R"({"objects": [{"name": "Again", "components": [
        {"type": "Spawner", "spawn": "templates/Card"}]}]})",
                                            "scenes/again.json", error));
    // Each step of the chain adds its file and spot: the Spawner in again.json, then Card's second
    // component, then Popup's first, whose type is the fault.
    EXPECT_TRUE(
        error.starts_with("scenes/again.json: /objects/0/components/0/spawn: templates/Card.json: "
                          "/components/1/spawn: templates/Popup.json: /components/0/type"))
        << error;
}

TEST_F(SceneLoaderTest, FailedInstantiationReturnsNullAndLeavesTheParentAsItWas) {
    Write("templates/Bad.json", R"({"name": "Bad", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]})");
    std::size_t live = Object::LiveCount();
    std::string error;
    EXPECT_EQ(SceneLoader::Instantiate(world, "templates/Bad", existing, error), nullptr);
    // The message starts with the template's own file, because no scene is being loaded around it.
    EXPECT_EQ(error, "templates/Bad.json: /children/0/components/0/type: unknown component type \"Nope\"");
    EXPECT_EQ(SceneLoader::Instantiate(world, "templates/Missing", existing, error), nullptr);
    EXPECT_NE(error.find("no template \"templates/Missing\""), std::string::npos) << error;
    // Counted before FreeDestroyed, so both failed calls must already have let go of what they
    // built.
    EXPECT_EQ(Object::LiveCount(), live);
    world.FreeDestroyed();
    EXPECT_EQ(existing->ChildCount(), 0u);

    LogCapture log;
    // This overload has no string for the error and writes it to the log instead, still with file
    // and spot.
    EXPECT_EQ(SceneLoader::Instantiate(world, TemplateRef{"templates/Bad"}, existing), nullptr);
    EXPECT_TRUE(log.HasError("templates/Bad.json: /children/0/components/0/type"));
}

}  // namespace
}  // namespace qd
