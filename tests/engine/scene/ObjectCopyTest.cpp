// Copies of object subtrees: fields copied, references inside re-pointed and outside kept, and
// the template instancer copying a template placed again instead of building it anew.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// These tests build a small card of objects, copy it with CopyObject, and check that the copy's
// references lead into the copy itself. Holder carries the references under test, and its OnCreate
// adds a line to copyJournal, which shows what the references held at that moment. The journal is
// shared by the tests here, so it is emptied before the step being measured. ObjectCopyTest
// registers the types and builds the card; TemplateCopyTest adds a temporary asset folder and
// compares template instances of a copyable type with those of a type that refuses copying.
std::vector<std::string> copyJournal;

// Holds every kind of reference a copy must re-point, and counts the presses bound to it.
class Holder : public Component {
    QD_COMPONENT(Holder)
public:
    std::string note;
    int count = 0;
    Ref<GameObject> node;
    Ref<TextLabel> label;
    std::vector<Ref<Image>> images;
    int pressed = 0;
    void Press() { ++pressed; }

    static void Reflect(TypeBuilder<Holder>& type) {
        type.Field("note", &Holder::note)
            .Field("count", &Holder::count)
            .Field("node", &Holder::node)
            .Field("label", &Holder::label)
            .Field("images", &Holder::images)
            .Method("Press", &Holder::Press);
    }

protected:
    // An unset reference is written as "-" so that a copy created before its references were
    // filled shows up as a different line rather than a crash on null.
    void OnCreate() override {
        copyJournal.push_back(Owner().Path() + " " + note + " " + (node ? node->Path() : "-") + " " +
                              (label ? label->Owner().Path() : "-"));
    }
};

// The same as a Holder, but always built from its data.
class Unshared : public Holder {
    QD_COMPONENT(Unshared)
public:
    // Base lends Holder's fields and Press to this type, and OnCreate is inherited, so its journal
    // lines have the same form as a Holder's. NoCopy alone makes the difference between the two.
    static void Reflect(TypeBuilder<Unshared>& type) {
        type.Base<Holder>();
        type.NoCopy();
    }
};

struct Span {
    float from = 0.0f;
    float to = 0.0f;
};

// A field of a type the registry cannot copy.
class Spanned : public Component {
    QD_COMPONENT(Spanned)
public:
    Span span;
    static void Reflect(TypeBuilder<Spanned>& type) {
        // The reader accepts whatever JSON it is given and leaves the span alone. It is there so
        // that the field can be registered; no way to copy a Span is given.
        type.Field("span", &Spanned::span, [](const Json&, Span&, FieldContext&, std::string&) { return true; });
    }
};

class ObjectCopyTest : public WorldTest {
protected:
    void SetUp() override {
        TypeRegistry::Register<Holder>();
        TypeRegistry::Register<Unshared>();
        TypeRegistry::Register<Spanned>();
        copyJournal.clear();
    }

    /// Card (Holder, Button bound to its Holder.Press) / Face (Text, Image) / Back (Image, off);
    /// the Holder points at Face, Face's label and both images, and `outside` besides.
    GameObject* MakeCard(GameObject* outside) {
        CreationBatch batch(world);
        GameObject* card = world.CreateObject("Card");
        card->AddComponent<LayoutRect>()->sizeDelta = {300, 400};
        GameObject* face = world.CreateObject("Face", card);
        face->AddComponent<LayoutRect>()->anchoredPosition = {5, 6};
        face->AddComponent<TextLabel>()->text = "front";
        face->AddComponent<Image>()->color = Color::FromRGBA8(10, 20, 30);
        GameObject* back = world.CreateObject("Back", card);
        back->AddComponent<LayoutRect>();
        back->AddComponent<Image>()->shape = ImageShape::RING;
        // Switched off on purpose: the inactive state has to come through in the copy as well.
        back->SetActive(false);
        auto* holder = card->AddComponent<Holder>();
        holder->note = "card";
        holder->count = 7;
        holder->node = face;
        holder->label = face->GetComponent<TextLabel>();
        holder->images = {face->GetComponent<Image>(), back->GetComponent<Image>(), outside->GetComponent<Image>()};
        auto* button = card->AddComponent<Button>();
        // Filled in by hand, as loaded data would be: the path, the object it stands for, the
        // component type, the method and no argument. A copy has to re-point the object, or its
        // button would press the original's Holder.
        button->onClick.push_back({".", card, "Holder", "Press", std::nullopt});
        return card;
    }
};

TEST_F(ObjectCopyTest, ACopyHasTheFieldsAndPointsIntoItselfExceptWhereTheOriginalPointedOut) {
    GameObject* outside = world.CreateObject("Outside");
    outside->AddComponent<Image>();
    GameObject* card = MakeCard(outside);
    GameObject* shelf = world.CreateObject("Shelf");
    // The card's own Holder is created too, so the journal is emptied here and the comparison
    // below sees the copies alone.
    copyJournal.clear();

    // The first copy goes under Shelf and the second, with a null parent, becomes a root. That
    // gives them the paths /Shelf/Card and /Card.
    GameObject* copy = CopyObject(*card, shelf);
    ASSERT_NE(copy, nullptr);
    // A copy of the copy re-points to itself too, not to the copy it came from.
    GameObject* second = CopyObject(*copy, nullptr);
    ASSERT_NE(second, nullptr);
    // The original is also a root named Card, so the second line would read the same if that copy
    // still pointed at the original. The pointer comparisons in the loop below tell those two
    // apart.
    EXPECT_EQ(copyJournal, (std::vector<std::string>{"/Shelf/Card card /Shelf/Card/Face /Shelf/Card/Face",
                                                     "/Card card /Card/Face /Card/Face"}))
        << "each copy is created once its references are in place";

    for (GameObject* made : {copy, second}) {
        SCOPED_TRACE(made->Path());
        // Asserted rather than expected, because the next lines take children 0 and 1 without
        // asking again.
        ASSERT_EQ(made->ChildCount(), 2u);
        GameObject* face = made->Child(0);
        GameObject* back = made->Child(1);
        EXPECT_EQ(face->Name(), "Face");
        EXPECT_FALSE(back->ActiveSelf());
        EXPECT_EQ(made->GetComponent<LayoutRect>()->sizeDelta, (Vec2{300, 400}));
        EXPECT_EQ(face->GetComponent<LayoutRect>()->anchoredPosition, (Vec2{5, 6}));
        EXPECT_EQ(face->GetComponent<TextLabel>()->text, "front");
        EXPECT_EQ(face->GetComponent<Image>()->color, Color::FromRGBA8(10, 20, 30));
        EXPECT_EQ(back->GetComponent<Image>()->shape, ImageShape::RING);

        auto* holder = made->GetComponent<Holder>();
        EXPECT_EQ(holder->note, "card");
        EXPECT_EQ(holder->count, 7);
        EXPECT_EQ(holder->node.Get(), face);
        EXPECT_EQ(holder->label.Get(), face->GetComponent<TextLabel>());
        // The first two entries move to the copy's own images, while the third stays the Image of
        // the outside object in both copies. The order of the list is kept too.
        EXPECT_EQ(holder->images, (std::vector<Ref<Image>>{face->GetComponent<Image>(), back->GetComponent<Image>(),
                                                           outside->GetComponent<Image>()}));

        auto* button = made->GetComponent<Button>();
        ASSERT_EQ(button->onClick.size(), 1u);
        EXPECT_EQ(button->onClick[0].target.Get(), made);
        button->Click();
        EXPECT_EQ(holder->pressed, 1) << "the binding reaches the copy's own component";
    }
    // Both copies' buttons have been clicked by now, so a count of 0 shows that neither click
    // reached the original.
    EXPECT_EQ(card->GetComponent<Holder>()->pressed, 0);
    copy->Child(0)->GetComponent<TextLabel>()->text = "changed";
    EXPECT_EQ(card->Child(0)->GetComponent<TextLabel>()->text, "front") << "copies share nothing";
    EXPECT_EQ(second->Child(0)->GetComponent<TextLabel>()->text, "front");
}

TEST_F(ObjectCopyTest, ATypeWithoutACopyIsNotCopied) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> add;
    };
    const Case cases[] = {
        {"a type that asks to be built", [](GameObject& o) { o.AddComponent<Unshared>(); }},
        {"a field of a type without a copy", [](GameObject& o) { o.AddComponent<Spanned>(); }},
        {"an unregistered type", [](GameObject& o) { o.AddComponent<Component>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* object = world.CreateObject("Object");
        // The component sits on a child while the recipe is asked of the parent, so one part that
        // cannot be copied rules out the whole subtree.
        c.add(*world.CreateObject("Inner", object));
        EXPECT_EQ(CopyRecipe::For(*object), nullptr);
        // The capture must be in place before the call, since CopyObject gives its reason in the
        // log and returns just null.
        LogCapture log;
        EXPECT_EQ(CopyObject(*object, nullptr), nullptr);
        EXPECT_TRUE(log.HasError("cannot be copied"));
    }
}

class TemplateCopyTest : public ObjectCopyTest {
protected:
    void SetUp() override {
        ObjectCopyTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder,
        // and whatever an earlier run left under the same name is removed first.
        root = fs::path(testing::TempDir()) / ("qd-copies-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "templates");
        Resources::SetRoot(root);
        SceneLoader::ClearCache();
    }
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded at once. Folders are not made here, so the parent must exist.
    void Write(const std::string& rel, std::string_view text) { std::ofstream(root / rel, std::ios::binary) << text; }

    fs::path root;
};

TEST_F(TemplateCopyTest, EveryInstanceIsWhatItsDataBuildsCopiedOrNot) {
    // The same template with a type that copies and one that is always built: the instances must
    // not tell the two apart.
    for (const char* type : {"Holder", "Unshared"}) {
        SCOPED_TRACE(type);
        // Both passes write templates/Row with different contents, so a template kept from the
        // first pass would give the second one the wrong type.
        SceneLoader::ClearCache();
        copyJournal.clear();
        for (GameObject* o : world.Roots()) world.Destroy(o);
        world.Tick(1.0 / 60);
        GameObject* target = world.CreateObject("Target");
        GameObject* list = world.CreateObject("List");
        // The type name is spliced in twice, as the component and as the button's binding, which
        // must agree. The images list mixes an absolute path, which leads out of the template,
        // with one relative to the row.
        Write("templates/Row.json",
              std::string(R"({"name": "Row", "rect": {"size": [10, 20]}, "components": [
            {"type": ")") +
                  type + R"(", "note": "row", "node": "Label", "label": "Label", "images": ["/Target", "Mark"]},
            {"type": "Button", "onClick": [{"component": ")" +
                  type + R"(", "method": "Press"}]}],
            "children": [
              {"name": "Label", "components": [{"type": "Text", "text": "row"}]},
              {"name": "Mark", "active": false, "components": [{"type": "Image", "shape": "CIRCLE"}]}]})");
        target->AddComponent<Image>();

        // Counted after Target has its Image, so that the difference below is made up of the rows
        // alone.
        const std::size_t live = Object::LiveCount();
        std::vector<GameObject*> rows;
        std::string error;
        for (int i = 0; i < 3; ++i) {
            rows.push_back(SceneLoader::Instantiate(world, "templates/Row", list, error));
            ASSERT_NE(rows.back(), nullptr) << error;
        }
        // Each row has the objects Row, Label and Mark. Four components are listed in the data and
        // the others come with the load, such as the rect of Row, so the total is 3 * 10 = 30. A
        // hidden pattern object kept for copying would raise it.
        EXPECT_EQ(Object::LiveCount() - live, 3u * (3 + 7)) << "three rows of three objects and seven components, "
                                                               "and nothing else that counts";
        EXPECT_EQ(copyJournal, std::vector<std::string>(3, "/List/Row row /List/Row/Label /List/Row/Label"))
            << "three creation steps, each after its references were filled";

        for (GameObject* row : rows) {
            auto* holder = row->GetComponent<Holder>();
            ASSERT_NE(holder, nullptr);
            // GetComponent<Holder> also finds an Unshared, since that derives from Holder, so the
            // type name is what shows that the right class was made.
            EXPECT_EQ(holder->TypeName(), type);
            EXPECT_EQ(holder->node.Get(), row->Child(0));
            EXPECT_EQ(holder->images,
                      (std::vector<Ref<Image>>{target->GetComponent<Image>(), row->Child(1)->GetComponent<Image>()}));
            EXPECT_EQ(row->Child(1)->GetComponent<Image>()->shape, ImageShape::CIRCLE);
            EXPECT_FALSE(row->Child(1)->ActiveSelf());
            EXPECT_EQ(row->GetComponent<LayoutRect>()->sizeDelta, (Vec2{10, 20}));
            row->GetComponent<Button>()->Click();
            EXPECT_EQ(holder->pressed, 1);
        }

        // What an absolute path names is looked up for each instance: a replaced target is found anew.
        world.Destroy(target);
        // No Tick has run since the old Target was destroyed, so the lookup must already pass over
        // it and find this one.
        GameObject* replaced = world.CreateObject("Target");
        replaced->AddComponent<Image>();
        GameObject* late = SceneLoader::Instantiate(world, "templates/Row", list, error);
        ASSERT_NE(late, nullptr) << error;
        EXPECT_EQ(late->GetComponent<Holder>()->images[0].Get(), replaced->GetComponent<Image>());
        world.Destroy(replaced);
        LogCapture log;
        // This form takes no error string, so the failure is looked for in the log.
        EXPECT_EQ(SceneLoader::Instantiate(world, TemplateRef{"templates/Row"}, list), nullptr);
        EXPECT_TRUE(log.HasError("no object at \"/Target\"")) << "and a missing one is the load's error";
    }
}

}  // namespace
}  // namespace qd
