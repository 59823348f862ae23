// Scene objects, handles, the lifecycle and the frame order, in simulated time.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace qd {
namespace {

// Checks how a world creates, orders, runs, moves and destroys its objects, mostly by comparing a
// log of callbacks with the exact sequence expected. Recorder components append a line here for
// each lifecycle call they get, and the tests drive the world with Tick and read the result.
// Creation, activation and destruction are logged as the call is made or a batch closes, starts
// and frame steps during a Tick. The log is shared by all tests in the file, so it is emptied
// before each one, and often again in mid-test to leave out the setup.
std::vector<std::string> journal;

// Writes every lifecycle call to the journal as "<object>.<step>".
class Recorder : public Component {
    QD_COMPONENT(Recorder)
public:
    // Lets a test act from inside the frame pass, where pausing, destroying or creating has other
    // effects than between ticks.
    std::function<void(Recorder&)> onFrame;
    // Set by the destructor, so it tells the freeing of memory apart from OnDestroy, which comes
    // earlier. The flag must outlive the component: the fixture's world lives longer than a test's
    // locals, so a test that uses it has the component freed before it returns.
    bool* freed = nullptr;
    using Component::PauseFrameSteps;
    using Component::ResumeFrameSteps;
    ~Recorder() override {
        if (freed) *freed = true;
    }

protected:
    void Note(const char* step) { journal.push_back(Owner().Name() + "." + step); }
    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override {
        // Noted before the hook runs, so whatever the hook causes comes after this entry in the
        // journal.
        Note("frame");
        if (onFrame) onFrame(*this);
    }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroy() override { Note("destroy"); }
};

// A frame step that waits to be woken from the start (as a silent sound player does).
class Sleeper : public Component {
    QD_COMPONENT(Sleeper)
public:
    // Pauses while still under construction, before any object owns it, so the pause has to
    // survive being added to one. It logs no start either, as it does not override OnStart.
    Sleeper() { PauseFrameSteps(); }
    using Component::ResumeFrameSteps;

protected:
    void OnFrame() override { journal.push_back(Owner().Name() + ".frame"); }
};

class WorldTest : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    World world;
};

TEST_F(WorldTest, PathsFindObjectsAbsoluteAndRelative) {
    GameObject* canvas = world.CreateObject("Main Canvas");
    GameObject* panel = world.CreateObject("Panel", canvas);
    GameObject* heart = world.CreateObject("Heart", panel);
    world.CreateObject("Other");

    EXPECT_EQ(heart->Path(), "/Main Canvas/Panel/Heart");
    EXPECT_EQ(world.Find("/Main Canvas/Panel/Heart"), heart);
    EXPECT_EQ(canvas->Find("Panel/Heart"), heart);
    // One step up is Panel, the second is Main Canvas. A third would leave the roots, which gives
    // null and not the world.
    EXPECT_EQ(heart->Find("../.."), canvas);
    // A leading slash searches from the roots, whichever object is asked.
    EXPECT_EQ(heart->Find("/Other"), world.Find("/Other"));
    EXPECT_EQ(heart->Find("../../.."), nullptr) << "above the roots there is nothing to find";
    EXPECT_EQ(world.Find("/Main Canvas/Nope"), nullptr);
    EXPECT_EQ(canvas->Parent(), nullptr);
    EXPECT_EQ(heart->Parent(), panel);
}

TEST_F(WorldTest, HandlesTestAbsentFromTheDestroyOnAndMemoryGoesAtTheEndOfTheFrame) {
    GameObject* card = world.CreateObject("Card");
    GameObject* face = world.CreateObject("Face", card);
    bool freed = false;
    auto* rec = face->AddComponent<Recorder>();
    rec->freed = &freed;
    Ref<GameObject> cardRef = card;
    Ref<Recorder> recRef = rec;

    // Destroying works in two stages: at once the whole subtree counts as gone for handles and
    // lookups, and the memory follows at the end of the next tick. Code further up the stack may
    // therefore finish with its raw pointers.
    world.Destroy(card);
    EXPECT_FALSE(cardRef);
    EXPECT_FALSE(recRef) << "components below a destroyed object go too";
    EXPECT_EQ(world.Find("/Card"), nullptr);
    EXPECT_FALSE(freed) << "raw pointers on the stack stay valid until the frame ends";
    EXPECT_EQ(face->Name(), "Face");

    world.Tick(1.0 / 60);
    EXPECT_TRUE(freed);

    // A new object in the reused slot must not bring the old handle back.
    GameObject* fresh = world.CreateObject("Fresh");
    EXPECT_FALSE(cardRef);
    EXPECT_TRUE(Ref<GameObject>(fresh));

    // One that nobody pointed at before it went (it never took a handle slot) tests absent too.
    GameObject* unseen = world.CreateObject("Unseen");
    // Counted with the object still alive. No tick follows, so the drop by one shows that the
    // count changes with Destroy and not with the freeing.
    const std::size_t live = Object::LiveCount();
    world.Destroy(unseen);
    EXPECT_FALSE(unseen->IsAlive());
    EXPECT_FALSE(Ref<GameObject>(unseen)) << "a handle made to it afterwards points nowhere";
    EXPECT_EQ(Object::LiveCount(), live - 1);
}

TEST_F(WorldTest, CreationBatchRunsCreationForAllThenActivatesTheActiveOnesInHierarchyOrder) {
    {
        // Closes at the end of this scope, which is when the callbacks run. The journal can be
        // compared only after the brace.
        CreationBatch batch(world);
        GameObject* a = world.CreateObject("A");
        GameObject* b = world.CreateObject("B", a);
        GameObject* hidden = world.CreateObject("Hidden", a);
        // An inactive object still gets its create call, but activate and start wait until it is
        // switched on.
        hidden->SetActive(false);
        world.CreateObject("C");
        // Added out of hierarchy order on purpose.
        world.Find("/C")->AddComponent<Recorder>();
        hidden->AddComponent<Recorder>();
        b->AddComponent<Recorder>();
        a->AddComponent<Recorder>();
        EXPECT_TRUE(journal.empty()) << "nothing runs before the batch closes";
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"A.create", "B.create", "Hidden.create", "C.create", "A.activate",
                                                 "B.activate", "C.activate"}));

    journal.clear();
    world.Tick(1.0 / 60);
    // All starts come before the first frame step, so a step can rely on every component of this
    // scene having started.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.start", "B.start", "C.start", "A.frame", "B.frame", "C.frame"}));

    journal.clear();
    // Activation runs inside this call, the start in the next tick, ahead of the frame steps of
    // objects that have long been running.
    world.Find("/A/Hidden")->SetActive(true);
    world.Tick(1.0 / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"Hidden.activate", "Hidden.start", "A.frame", "B.frame",
                                                 "Hidden.frame", "C.frame"}));
}

// The batch lists only the topmost objects given components; one that leaves such a subtree before
// the batch closes must not be left out.
TEST_F(WorldTest, AnObjectMovedOutOfABatchedSubtreeIsStillCreated) {
    GameObject* elsewhere = world.CreateObject("Elsewhere");
    {
        CreationBatch batch(world);
        GameObject* top = world.CreateObject("Top");
        top->AddComponent<Recorder>();
        GameObject* moved = world.CreateObject("Moved", top);
        moved->AddComponent<Recorder>();
        world.CreateObject("Kid", moved)->AddComponent<Recorder>();
        // Leaves the subtree of Top, under which the batch would have reached it, and takes Kid
        // along. Each must be created exactly once, neither lost nor run twice.
        moved->SetParent(elsewhere);
    }
    // In hierarchy order: "Elsewhere" comes first.
    EXPECT_EQ(journal, (std::vector<std::string>{"Moved.create", "Kid.create", "Top.create", "Moved.activate",
                                                 "Kid.activate", "Top.activate"}));
}

TEST_F(WorldTest, TheShelfKeepsItsObjectsOutOfTheScene) {
    const std::size_t live = Object::LiveCount();
    GameObject* kept = nullptr;
    {
        CreationBatch batch(world);
        kept = world.CreateObject("Kept", &world.Shelf());
        world.CreateObject("Inner", kept)->AddComponent<Recorder>();
        kept->AddComponent<Recorder>();
    }
    // The flag may be set, but below the shelf nothing becomes active in the hierarchy, so no
    // start or frame step follows.
    kept->SetActive(true);
    world.Tick(1.0 / 60);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // journal.
    EXPECT_TRUE(journal.empty()) << "no callback ever reaches the shelf: " << journal.front();
    EXPECT_FALSE(kept->ActiveInHierarchy());
    EXPECT_TRUE(kept->IsShelved() && kept->Child(0)->IsShelved());
    EXPECT_EQ(Object::LiveCount(), live) << "what is kept for copying is no leak";

    EXPECT_EQ(world.Find("/Kept"), nullptr);
    EXPECT_EQ(kept->Find(".."), nullptr) << "the shelf itself is nothing to find";
    EXPECT_EQ(kept->Find("Inner"), kept->Child(0)) << "inside, paths work as anywhere";
    EXPECT_TRUE(world.Roots().empty());
    world.ForEachObject([](GameObject& o) { ADD_FAILURE() << o.Path() << " is visited"; });

    GameObject* scene = world.CreateObject("Scene");
    // Both directions are tried, and both calls leave the parents as they were.
    kept->SetParent(scene);
    scene->SetParent(kept);
    EXPECT_TRUE(kept->IsShelved());
    EXPECT_EQ(scene->Parent(), nullptr) << "nothing moves between the scene and the shelf";
    // The shelf itself cannot be destroyed, while an object on it can, as the next Destroy shows.
    world.Destroy(&world.Shelf());
    EXPECT_TRUE(kept->IsAlive());
    world.Destroy(kept);
    EXPECT_FALSE(kept->IsAlive());
    // Even destroying ran no callback: Recorders that never got their create call get no destroy
    // call.
    EXPECT_TRUE(journal.empty());
}

TEST_F(WorldTest, ActivityFollowsTheHierarchy) {
    GameObject* parent = world.CreateObject("P");
    GameObject* child = world.CreateObject("K", parent);
    child->AddComponent<Recorder>();
    journal.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    // Already inactive through its parent, so this changes the flag without a second deactivate.
    // Switching the parent back on is then not enough to activate it.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(child->ActiveInHierarchy()) << "its own flag still holds it off";
    child->SetActive(true);
    child->SetActive(true);  // no change, no call

    EXPECT_EQ(journal, (std::vector<std::string>{"K.deactivate", "K.activate"}));
    world.Tick(1.0 / 60);
    world.Find("/P")->SetActive(false);
    world.Tick(1.0 / 60);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "K.frame"), 1) << "no frame step while inactive";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "K.start"), 1);
}

TEST_F(WorldTest, SiblingOrderIsFrameOrder) {
    GameObject* root = world.CreateObject("Root");
    for (const char* n : {"one", "two", "three"}) world.CreateObject(n, root)->AddComponent<Recorder>();
    world.Find("/Root/three")->SetSiblingIndex(0);
    journal.clear();
    world.Tick(1.0 / 60);
    // The first tick logs starts as well; only the frame entries are kept for the comparison.
    journal.erase(
        std::remove_if(journal.begin(), journal.end(), [](const std::string& s) { return s.ends_with(".start"); }),
        journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"three.frame", "one.frame", "two.frame"}));
    EXPECT_EQ(world.Find("/Root/one")->SiblingIndex(), 1u);
}

TEST_F(WorldTest, SiblingIndexAndChildrenSkipTheDestroyedThroughMovesAndFreeing) {
    GameObject* root = world.CreateObject("Root");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c", "d", "e"}) kids.push_back(world.CreateObject(n, root));
    // Reads the children by index, checks that each one reports that same index, and that one past
    // the end gives null.
    auto order = [&] {
        std::string names;
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            GameObject* child = root->Child(i);
            EXPECT_EQ(child->SiblingIndex(), i) << child->Name();
            names += child->Name();
        }
        EXPECT_EQ(root->Child(root->ChildCount()), nullptr);
        return names;
    };
    EXPECT_EQ(order(), "abcde");
    kids[3]->SetSiblingIndex(0);
    EXPECT_EQ(order(), "dabce");
    // Until the tick below, the two are destroyed but not freed, and neither the count nor the
    // indices may show them.
    world.Destroy(kids[1]);  // b and c go, freed only at the end of the frame
    world.Destroy(kids[2]);
    EXPECT_EQ(order(), "dae");
    // Position 1 counts living children only: e lands right after d, wherever b and c still are.
    kids[4]->SetSiblingIndex(1);
    EXPECT_EQ(order(), "dea");
    kids[0]->SetParent(nullptr);
    EXPECT_EQ(order(), "de");
    world.Tick(1.0 / 60);
    EXPECT_EQ(order(), "de");
    kids[0]->SetParent(root);
    kids[0]->SetSiblingIndex(1);
    EXPECT_EQ(order(), "dae");
    // The children go with their parent at once. The pointer may still be read, as no tick has
    // freed it.
    world.Destroy(root);
    EXPECT_EQ(root->ChildCount(), 0u);
}

TEST_F(WorldTest, FrameStepsFollowEveryChangeAfterTheSceneSettled) {
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Recorder>();
    world.CreateObject("still")->AddComponent<Component>();  // no frame step of its own
    GameObject* b = world.CreateObject("b");
    b->AddComponent<Recorder>();
    // After these ticks the starts are done and the order of steps is settled, so each change
    // below must alter an order already in use.
    for (int i = 0; i < 3; ++i) world.Tick(1.0 / 60);
    auto frame = [&] {
        journal.clear();
        world.Tick(1.0 / 60);
        return journal;
    };
    using Journal = std::vector<std::string>;
    EXPECT_EQ(frame(), (Journal{"a.frame", "b.frame"}));
    b->SetSiblingIndex(0);
    EXPECT_EQ(frame(), (Journal{"b.frame", "a.frame"}));
    a->SetActive(false);
    EXPECT_EQ(frame(), (Journal{"b.frame"}));
    // Comes back without a second start: the next frame lists a start for "still" alone.
    a->SetActive(true);
    world.Find("/still")->AddComponent<Recorder>();
    EXPECT_EQ(frame(), (Journal{"still.start", "b.frame", "a.frame", "still.frame"}));
    // Its deactivate and destroy entries are written during this call and cleared by frame()
    // before the tick, so they do not show up below.
    world.Destroy(b);
    EXPECT_EQ(frame(), (Journal{"a.frame", "still.frame"}));
    // A child steps right after its parent and before the parent's next sibling, although it was
    // created last.
    world.CreateObject("c", a)->AddComponent<Recorder>();
    EXPECT_EQ(frame(), (Journal{"c.start", "a.frame", "c.frame", "still.frame"}));
}

TEST_F(WorldTest, APausedFrameStepResumesInItsHierarchyPlace) {
    GameObject* a = world.CreateObject("a");
    auto* idle = a->AddComponent<Recorder>();
    world.CreateObject("b")->AddComponent<Recorder>();
    Recorder* waker = world.CreateObject("c")->AddComponent<Recorder>();
    // The count starts at 1 in the first frame, so -1 matches none until a real frame number is
    // set.
    int wakeAt = -1;
    int frames = 0;
    waker->onFrame = [&](Recorder&) {
        if (++frames == wakeAt) idle->ResumeFrameSteps();
    };
    // Pauses itself on every step it gets, so each wake-up is good for exactly one frame.
    idle->onFrame = [](Recorder& self) { self.PauseFrameSteps(); };
    auto frame = [&] {
        journal.clear();
        world.Tick(1.0 / 60);
        return journal;
    };
    using Journal = std::vector<std::string>;
    EXPECT_EQ(frame(), (Journal{"a.start", "b.start", "c.start", "a.frame", "b.frame", "c.frame"}));
    EXPECT_EQ(frame(), (Journal{"b.frame", "c.frame"}));
    EXPECT_EQ(frame(), (Journal{"b.frame", "c.frame"}));
    // Three frames have run, so c wakes a in the fourth. The place of a in that frame is already
    // past; it steps first in the fifth, pauses again, and is absent from the sixth.
    wakeAt = frames + 1;  // woken late in a frame: from the next one on, first again
    EXPECT_EQ(frame(), (Journal{"b.frame", "c.frame"}));
    EXPECT_EQ(frame(), (Journal{"a.frame", "b.frame", "c.frame"}));
    EXPECT_EQ(frame(), (Journal{"b.frame", "c.frame"}));
}

TEST_F(WorldTest, AStepPausedBeforeItsFirstFrameWaitsButItsStartStillRuns) {
    auto* sleeper = world.CreateObject("a")->AddComponent<Sleeper>();
    auto* paused = world.CreateObject("b")->AddComponent<Recorder>();
    // The component is already created and active, so its start is still due in the next tick.
    // Resuming later brings the frame step alone, not another start.
    paused->PauseFrameSteps();
    auto frame = [&] {
        journal.clear();
        world.Tick(1.0 / 60);
        return journal;
    };
    using Journal = std::vector<std::string>;
    EXPECT_EQ(frame(), (Journal{"b.start"}));
    EXPECT_EQ(frame(), (Journal{}));
    sleeper->ResumeFrameSteps();
    paused->ResumeFrameSteps();
    EXPECT_EQ(frame(), (Journal{"a.frame", "b.frame"}));
}

TEST_F(WorldTest, DestroyDuringTheFrameStopsLaterStepsAndCallsBackOnce) {
    GameObject* first = world.CreateObject("first");
    GameObject* second = world.CreateObject("second");
    auto* killer = first->AddComponent<Recorder>();
    second->AddComponent<Recorder>();
    world.Tick(1.0 / 60);
    journal.clear();

    // The second object would step after this one in the same tick. Destroyed before its turn, it
    // gets no frame call, only one deactivate and one destroy, both inside the first Destroy.
    killer->onFrame = [&](Recorder& self) {
        self.GetWorld().Destroy(second);
        self.GetWorld().Destroy(second);  // twice is harmless
    };
    world.Tick(1.0 / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.frame", "second.deactivate", "second.destroy"}));
}

TEST_F(WorldTest, ComponentsCreatedDuringAFrameStartOnTheNext) {
    GameObject* spawner = world.CreateObject("spawner");
    auto* rec = spawner->AddComponent<Recorder>();
    world.Tick(1.0 / 60);
    // Creation and activation happen inside the running frame, but start and frame step wait for
    // the next tick, where the newcomer's start comes before any frame step.
    rec->onFrame = [&](Recorder& self) {
        self.onFrame = nullptr;
        self.GetWorld().CreateObject("late")->AddComponent<Recorder>();
    };
    journal.clear();
    world.Tick(1.0 / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"spawner.frame", "late.create", "late.activate"}));
    journal.clear();
    world.Tick(1.0 / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.start", "spawner.frame", "late.frame"}));
}

TEST_F(WorldTest, ReparentingUpdatesPathAndActivity) {
    GameObject* off = world.CreateObject("Off");
    off->SetActive(false);
    GameObject* item = world.CreateObject("Item");
    item->AddComponent<Recorder>();
    journal.clear();
    // Moving below an inactive object deactivates the item at once, and moving it out activates it
    // again. The refused move in between leaves no trace in the journal.
    item->SetParent(off);
    EXPECT_EQ(item->Path(), "/Off/Item");
    EXPECT_FALSE(item->ActiveInHierarchy());
    item->SetParent(item);  // refused, logged
    item->SetParent(nullptr);
    EXPECT_EQ(item->Path(), "/Item");
    EXPECT_EQ(journal, (std::vector<std::string>{"Item.deactivate", "Item.activate"}));
}

TEST_F(WorldTest, TheCanvasTakesOnlyARealSizeAndTellsEveryComponentOfAChange) {
    EXPECT_EQ(world.CanvasSize(), (Vec2{1080, 1920}));
    struct Listener : Component {
        int heard = 0;
        void OnCanvasResize() override { ++heard; }
    };
    GameObject* hidden = world.CreateObject("Hidden");
    auto* listener = world.CreateObject("Child", hidden)->AddComponent<Listener>();
    hidden->SetActive(false);
    world.SetCanvasSize({1080, 2337});
    EXPECT_EQ(world.CanvasSize(), (Vec2{1080, 2337}));
    EXPECT_EQ(listener->heard, 1) << "inactive parts lay out again too";
    world.SetCanvasSize({1080, 2337});
    EXPECT_EQ(listener->heard, 1) << "the same size is no change";

    // Zero, a negative number, NaN and infinity, each on one side with a valid value on the other:
    // one bad side must be enough to refuse the whole size.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (Vec2 bad : {Vec2{0, 1920}, Vec2{1080, -1}, Vec2{nan, 1920}, Vec2{1080, inf}}) {
        // A fresh capture for each size, so the error has to come from this call and not from an
        // earlier one.
        LogCapture log;
        world.SetCanvasSize(bad);
        EXPECT_TRUE(log.HasError("no canvas size")) << bad.x << " x " << bad.y;
        EXPECT_EQ(world.CanvasSize(), (Vec2{1080, 2337}));
    }
    EXPECT_EQ(listener->heard, 1);
}

TEST_F(WorldTest, TimeScalesAndCounts) {
    FixedStepClock clock;  // 1/60 s
    world.Tick(clock);
    world.SetTimeScale(0.5f);
    world.Tick(clock);
    world.SetTimeScale(0.0f);
    world.Tick(clock);

    const FrameTime& t = world.Time();
    EXPECT_EQ(t.frameCount, 3u);
    EXPECT_NEAR(t.unscaledTime, 3.0 / 60, 1e-9);
    // The three ticks add 1, 0.5 and 0 frames of scaled time, while unscaled time gets the full
    // three.
    EXPECT_NEAR(t.time, 1.5 / 60, 1e-9);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.0f / 60);

    world.SetTimeScale(-2.0f);
    EXPECT_FLOAT_EQ(world.Time().timeScale, 0.0f) << "time never runs backwards";
    // A negative step adds nothing to the time.
    world.Tick(-1.0);
    EXPECT_NEAR(world.Time().unscaledTime, 3.0 / 60, 1e-9);
}

TEST_F(WorldTest, RenderPhaseComesAfterFreeing) {
    GameObject* doomed = world.CreateObject("doomed");
    bool freed = false;
    doomed->AddComponent<Recorder>()->freed = &freed;
    world.Destroy(doomed);
    bool freedBeforeRender = false;
    // Drawing comes last in the tick, after destroyed objects are freed, so a render phase must
    // not keep raw pointers to objects from before the tick.
    world.SetRenderPhase([&] { freedBeforeRender = freed; });
    world.Tick(1.0 / 60);
    EXPECT_TRUE(freedBeforeRender);
}

class Base : public Component {
    QD_COMPONENT(Base)
};
class Derived : public Base {
    QD_COMPONENT(Derived)
};
class Other : public Component {
    QD_COMPONENT(Other)
};

// Lookups remember which types they passed over; that must never hide a match made later.
TEST_F(WorldTest, GetComponentFindsTheFirstOfATypeOrDerivedAfterAnyMisses) {
    GameObject* a = world.CreateObject("A");
    Other* otherA = a->AddComponent<Other>();
    Base* base = a->AddComponent<Base>();
    Derived* derived = a->AddComponent<Derived>();
    GameObject* b = world.CreateObject("B");
    Derived* onlyDerived = b->AddComponent<Derived>();
    GameObject* c = world.CreateObject("C");
    c->AddComponent<Other>();
    for (int round = 0; round < 2; ++round) {  // the second round with everything learned
        // The Derived on this object is a Base as well, but the Base was added first and wins.
        EXPECT_EQ(a->GetComponent<Base>(), base);
        EXPECT_EQ(a->GetComponent<Derived>(), derived);
        EXPECT_EQ(a->GetComponent<Other>(), otherA);
        EXPECT_EQ(b->GetComponent<Base>(), onlyDerived);
        EXPECT_EQ(b->GetComponent<Other>(), nullptr);
        EXPECT_EQ(c->GetComponent<Base>(), nullptr);
        EXPECT_EQ(c->GetComponent<Derived>(), nullptr);
    }
    // Removes one component and leaves its object alive. With no tick in between, the lookup must
    // pass over it at once and give the next match.
    world.Destroy(base);
    EXPECT_EQ(a->GetComponent<Base>(), derived);
}

// A lookup remembers where the found type lies inside each type it met: that place must be right
// where the component is not the first base of its class.
class Tagged {
public:
    virtual ~Tagged() = default;
    int tag = 7;
};
// Tagged comes first and has data of its own, so the Component part lies further inside the
// object. Getting from a Component pointer to this type takes an adjustment; using the address
// unchanged would read tag and count from the wrong place.
class TaggedPart : public Tagged, public Component {
    QD_COMPONENT(TaggedPart)
public:
    int count = 11;
};
class TaggedLeaf : public TaggedPart {
    QD_COMPONENT(TaggedLeaf)
};

TEST_F(WorldTest, GetComponentFindsABaseThatLiesAwayFromTheComponentPart) {
    GameObject* a = world.CreateObject("A");
    a->AddComponent<Other>();
    TaggedLeaf* leaf = a->AddComponent<TaggedLeaf>();
    for (int round = 0; round < 2; ++round) {  // the second round from what the first learned
        TaggedPart* part = a->GetComponent<TaggedPart>();
        // An assert and not an expect, so the test stops before it reads fields through a wrong
        // pointer.
        ASSERT_EQ(part, static_cast<TaggedPart*>(leaf));
        EXPECT_EQ(part->tag, 7);
        EXPECT_EQ(part->count, 11);
        EXPECT_EQ(a->GetComponent<Base>(), nullptr);
    }
}

// A type with no steps of its own, one that adds steps without declaring itself, and one that only
// inherits its steps: the passes leave out the first alone.
class Quiet : public Component {
    QD_COMPONENT(Quiet)
};
// Adds two steps but has no QD_COMPONENT of its own, so judging it by what its base Quiet declares
// would skip both.
class Undeclared : public Quiet {
protected:
    void OnActivate() override { journal.push_back(Owner().Name() + ".activate"); }
    void OnFrame() override { journal.push_back(Owner().Name() + ".frame"); }
};
class Inheriting : public Recorder {
    QD_COMPONENT(Inheriting)
};

TEST_F(WorldTest, EveryStepATypeHasRunsWhereverItsCodeIsDeclared) {
    world.CreateObject("Q")->AddComponent<Quiet>();
    GameObject* mixed = world.CreateObject("M");
    mixed->AddComponent<Quiet>();
    mixed->AddComponent<Undeclared>();
    {
        // Here create and activate come through a batch, while M above got its activation straight
        // from AddComponent, so both routes are covered.
        CreationBatch batch(world);
        world.CreateObject("I")->AddComponent<Inheriting>();
    }
    // A tick of no length still runs starts and frame steps.
    world.Tick(0.0);
    world.Tick(0.0);
    // Logs nothing, as neither component on this object overrides OnDeactivate. Only the
    // activation after it is seen.
    mixed->SetActive(false);
    mixed->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"M.activate", "I.create", "I.activate", "I.start", "M.frame",
                                                 "I.frame", "M.frame", "I.frame", "M.activate"}));
    EXPECT_EQ(Quiet().OwnSteps(), 0);
}

}  // namespace
}  // namespace qd
