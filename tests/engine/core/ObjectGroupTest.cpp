// Objects laid out side by side in a group's blocks: in order, and each freed with its own object
// while the rest of its block lives on (the sanitizer build reports any touch of freed memory).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace qd {
namespace {

class Payload : public Component {
    QD_COMPONENT(Payload)
public:
    std::string text = "a text long enough to live on the heap of its own";
    int value = 0;
};

struct Made {
    GameObject* object;
    Payload* payload;
};

std::vector<Made> MakeMany(World& world, int count, std::size_t expectedBytes, std::size_t* used = nullptr) {
    std::vector<Made> made;
    ObjectGroup group(expectedBytes);
    for (int i = 0; i < count; ++i) {
        GameObject* o = world.CreateObject("O" + std::to_string(i));
        Payload* p = o->AddComponent<Payload>();
        p->value = i;
        made.push_back({o, p});
    }
    if (used) *used = group.Used();
    return made;
}

TEST(ObjectGroupTest, AGroupLaysOutItsObjectsInOrderAndAnotherLikeItInOneBlock) {
    World world;
    std::size_t used = 0;
    const std::vector<Made> first = MakeMany(world, 8, 0, &used);
    ASSERT_GT(used, 8 * (sizeof(GameObject) + sizeof(Payload)));
    const std::vector<Made> second = MakeMany(world, 8, used);
    const auto* start = reinterpret_cast<const unsigned char*>(second.front().object);
    for (std::size_t i = 0; i < second.size(); ++i) {
        const auto* o = reinterpret_cast<const unsigned char*>(second[i].object);
        const auto* p = reinterpret_cast<const unsigned char*>(second[i].payload);
        EXPECT_LT(o, p) << i;
        if (i > 0) {
            EXPECT_LT(reinterpret_cast<const unsigned char*>(second[i - 1].payload), o) << i;
        }
        EXPECT_LT(static_cast<std::size_t>(p - start), used) << i;  // all in the block made for them
    }
}

TEST(ObjectGroupTest, EveryObjectOutlivesTheOthersOfItsBlocksAndNothingIsLeft) {
    World world;
    {
        const std::size_t before = Object::LiveCount();
        // Far more than expected: the group goes on in further blocks.
        std::vector<Made> made = MakeMany(world, 300, 256);
        GameObject* later = nullptr;
        // One goes while another group fills a block of its own, the rest every other one, so
        // that each block keeps some objects after others in it are freed.
        {
            ObjectGroup open;
            world.Destroy(made[0].object);
            world.Tick(0.0);
            later = world.CreateObject("Later");
            later->AddComponent<Payload>();
        }
        for (std::size_t i = 1; i < made.size(); i += 2) world.Destroy(made[i].object);
        world.Tick(0.0);
        for (std::size_t i = 2; i < made.size(); i += 2) {
            EXPECT_EQ(made[i].payload->value, static_cast<int>(i));
            EXPECT_EQ(made[i].payload->text.size(), 49u);
            EXPECT_EQ(made[i].object->Name(), "O" + std::to_string(i));
        }
        for (std::size_t i = 2; i < made.size(); i += 2) world.Destroy(made[i].object);
        world.Tick(0.0);
        EXPECT_EQ(later->GetComponent<Payload>()->text.size(), 49u);
        world.Destroy(later);
        world.Tick(0.0);
        EXPECT_EQ(Object::LiveCount(), before);
    }
}

}  // namespace
}  // namespace qd
