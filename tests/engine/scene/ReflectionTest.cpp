/*
 * Checks that C++ members, described once in a Describe function, can be found, read, written and
 * type-checked by name at run time. The tests share the sample types in Game: a ComponentType
 * leads to a table of fields, and each field's Access turns an untyped object pointer into a
 * pointer to that member. Where a test writes through such a pointer, it reads the real member
 * back, so a wrong address would show. Name registration runs on a registry of its own, and the
 * last test follows the field table through Instantiate.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

using namespace Engine::Scene;
using Engine::Core::Quaternion;
using Engine::Core::Vector2;
using Engine::Core::Vector3;

namespace Game {

// The values differ from the positions, so mixing the two up would be caught: Swim is at position
// 1 but has the value 4.
enum class Mode { Walk = 1, Swim = 4 };
// An enum cannot have a static member function, so its description is a free function in the
// enum's own namespace, where argument-dependent lookup can find it.
inline void Describe(EnumDesc<Mode>& d) {
    d.Value("Walk", Mode::Walk).Value("Swim", Mode::Swim);
}

// A plain struct, not a component. Mover holds it both as a single nested value and as a list
// element.
struct Range {
    float Min = 0;
    float Max = 1;
    static void Describe(TypeDesc<Range>& d) { d.Field("Min", &Range::Min).Field("Max", &Range::Max); }
};

class Base : public Behaviour {
public:
    int Level = 0;
    static void Describe(TypeDesc<Base>& d) { d.Field("Level", &Base::Level); }
};

class Mover : public Base {
public:
    bool Loop = false;
    float Speed = 1;
    std::string Label;
    Vector2 Offset;
    Vector3 Goal;
    Quaternion Facing;
    Mode Kind = Mode::Walk;
    Ref<GameObject> Target;
    Ref<Mover> Leader;
    std::vector<int> Steps;
    std::vector<Ref<GameObject>> Stops;
    Range Limits;
    std::vector<Range> Bands;

    // The order of these calls is the order of the field table. Include comes first, so Level
    // precedes Mover's own fields.
    static void Describe(TypeDesc<Mover>& d) {
        d.Include<Base>()
            .Field("Loop", &Mover::Loop)
            .Field("Speed", &Mover::Speed)
            .Field("Label", &Mover::Label)
            .Field("Offset", &Mover::Offset)
            .Field("Goal", &Mover::Goal)
            .Field("Facing", &Mover::Facing)
            .Field("Kind", &Mover::Kind)
            .Field("Target", &Mover::Target)
            .Field("Leader", &Mover::Leader)
            .Field("Steps", &Mover::Steps)
            .Field("Stops", &Mover::Stops)
            .Field("Limits", &Mover::Limits)
            .Field("Bands", &Mover::Bands);
    }
};

// Adds behaviour only: described as its base, so documents and clones still see Mover's fields.
class FastMover : public Mover {
protected:
    void Update() override { Speed *= 2; }
};

} // namespace Game

TEST(SceneReflection, DescribedFieldsHaveKindsAndAccess) {
    Runtime rt;
    GameObject& object = rt.CreateObject("o");
    auto& mover = object.AddComponent<Game::Mover>();
    const ComponentType& type = mover.Type();
    ASSERT_NE(type.Fields, nullptr);
    struct Expected {
        const char* name;
        ValueKind kind;
        const char* typeName;
    };
    // Rows are matched to fields by position, so a field added to Mover needs a row at the same
    // place here.
    const Expected expected[] = {
        {"Level", ValueKind::Int, "int"},
        {"Loop", ValueKind::Bool, "bool"},
        {"Speed", ValueKind::Float, "float"},
        {"Label", ValueKind::String, "string"},
        {"Offset", ValueKind::Vector2, "Vector2"},
        {"Goal", ValueKind::Vector3, "Vector3"},
        {"Facing", ValueKind::Quaternion, "Quaternion"},
        {"Kind", ValueKind::Enum, "Game::Mode"},
        {"Target", ValueKind::Ref, "Ref<Engine::Scene::GameObject>"},
        {"Leader", ValueKind::Ref, "Ref<Game::Mover>"},
        {"Steps", ValueKind::List, "List<int>"},
        {"Stops", ValueKind::List, "List<Ref<Engine::Scene::GameObject>>"},
        {"Limits", ValueKind::Struct, "Game::Range"},
        {"Bands", ValueKind::List, "List<Game::Range>"},
    };
    const auto& fields = type.Fields->Fields;
    // Must be fatal: the loop below indexes expected by the field count, and a longer table would
    // read past its end.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].Name, expected[i].name);
        EXPECT_EQ(fields[i].Type->Kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(fields[i].Type->Name, expected[i].typeName);
    }
    EXPECT_STREQ(ValueKindName(ValueKind::Float), "float");

    // Writing through the generic accessors reaches the real members (the Include'd base too).
    void* self = type.Described(mover);
    *static_cast<int*>(type.Fields->Find("Level")->Access(self)) = 3;
    *static_cast<float*>(type.Fields->Find("Speed")->Access(self)) = 2.5f;
    const FieldInfo& kind = *type.Fields->Find("Kind");
    const EnumEntry* swim = kind.Type->FindEnumerator("Swim");
    ASSERT_NE(swim, nullptr);
    // An enum is written as a number, so the name is first looked up to get its value: "Swim"
    // gives 4.
    kind.Type->SetEnum(kind.Access(self), swim->Value);
    EXPECT_EQ(kind.Type->FindEnumerator(static_cast<long long>(Game::Mode::Walk))->Name, "Walk");
    EXPECT_EQ(kind.Type->FindEnumerator("Run"), nullptr);
    const FieldInfo& bands = *type.Fields->Find("Bands");
    // Resize before taking an element pointer. The list is a std::vector, so a later resize could
    // move the elements and leave the pointer dangling.
    bands.Type->ListResize(bands.Access(self), 2);
    // From here Access works relative to the Range element, not to the Mover, which is why the
    // field is looked up in the element's own struct description.
    void* second = bands.Type->ListAt(bands.Access(self), 1);
    *static_cast<float*>(bands.Type->Element->Struct->Find("Max")->Access(second)) = 9;
    EXPECT_EQ(mover.Level, 3);
    EXPECT_FLOAT_EQ(mover.Speed, 2.5f);
    EXPECT_EQ(mover.Kind, Game::Mode::Swim);
    ASSERT_EQ(mover.Bands.size(), 2u);
    EXPECT_FLOAT_EQ(mover.Bands[1].Max, 9);
    EXPECT_EQ(type.Fields->Find("Missing"), nullptr);
}

TEST(SceneReflection, RefFieldsCheckTheirTargetType) {
    Runtime rt;
    GameObject& object = rt.CreateObject("o");
    auto& mover = object.AddComponent<Game::Mover>();
    auto& other = rt.CreateObject("p").AddComponent<Game::Mover>();
    auto& plain = rt.CreateObject("q").AddComponent<Game::Base>();
    const StructDesc& desc = *mover.Type().Fields;
    void* self = mover.Type().Described(mover);
    const FieldInfo& leader = *desc.Find("Leader");
    const FieldInfo& target = *desc.Find("Target");

    // Assignment goes through a run-time type check and reports the result. A refused target
    // leaves the Ref as it was, so Leader still points at other after the two refusals below.
    EXPECT_TRUE(SetRefTarget(*leader.Type, leader.Access(self), &other));
    EXPECT_FALSE(SetRefTarget(*leader.Type, leader.Access(self), &plain));  // a Base is not a Mover
    EXPECT_FALSE(SetRefTarget(*leader.Type, leader.Access(self), &object)); // nor is an object
    EXPECT_EQ(mover.Leader.Get(), &other);
    EXPECT_TRUE(SetRefTarget(*target.Type, target.Access(self), &object));
    EXPECT_FALSE(SetRefTarget(*target.Type, target.Access(self), &other));
    EXPECT_EQ(RefTarget(target.Access(self)), &object);
    // Null passes the type check for a Ref and clears it.
    EXPECT_TRUE(SetRefTarget(*target.Type, target.Access(self), nullptr));
    EXPECT_FALSE(mover.Target);
    EXPECT_TRUE(target.Type->TargetIsGameObject);
    EXPECT_FALSE(leader.Type->TargetIsGameObject);

    // VisitRefs reaches direct, listed and nested refs.
    mover.Target = object;
    // The same object twice still counts as two, because the visitor is called for each Ref, not
    // for each distinct target.
    mover.Stops = {object, object};
    int refs = 0;
    VisitRefs(desc, self, [&](RefBase&, const ValueType&) { ++refs; });
    EXPECT_EQ(refs, 4); // Target, Leader, two Stops
}

TEST(SceneReflection, RegistryNamesTypesOnce) {
    TypeRegistry registry;
    EXPECT_TRUE(registry.Register<Game::Mover>("Mover"));
    EXPECT_TRUE(registry.Register<Game::Mover>("Mover")); // the same pair again is fine
    EXPECT_TRUE(registry.Register<Game::Range>("Range"));
    {
        Engine::Core::ScopedLogCapture log;
        // Names and types pair one to one. Either half being taken already is enough to refuse,
        // and each refusal logs one error.
        EXPECT_FALSE(registry.Register<Game::Base>("Mover"));   // name taken
        EXPECT_FALSE(registry.Register<Game::Mover>("Walker")); // type already named
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 2u);
    }
    EXPECT_EQ(registry.FindComponent("Mover"), &ComponentTypeOf<Game::Mover>());
    EXPECT_EQ(registry.FindComponent("Walker"), nullptr);
    EXPECT_EQ(registry.FindStruct("Range"), &ValueTypeOf<Game::Range>());
    // Range was registered too but is a struct, so it is not listed among the components.
    EXPECT_EQ(registry.ComponentNames(), (std::vector<std::string>{"Mover"}));
    // The only attempt to register Base was refused, so it has no name.
    EXPECT_EQ(registry.NameOf(ComponentTypeOf<Game::Base>()), "");
    EXPECT_TRUE(ComponentTypeOf<Game::Mover>().IsBehaviour);
    // Transform has neither function, so generic code has to test these pointers before calling
    // through them.
    EXPECT_EQ(ComponentTypeOf<Transform>().Copy, nullptr);
    EXPECT_EQ(ComponentTypeOf<Transform>().Add, nullptr);
}

TEST(SceneReflection, DerivedTypesWithoutDescribeInheritTheBaseFields) {
    const StructDesc* fields = ComponentTypeOf<Game::FastMover>().Fields;
    ASSERT_NE(fields, nullptr);
    // The table carries the derived type's own name although its fields come from Mover.
    EXPECT_EQ(fields->TypeName, "Game::FastMover");
    EXPECT_EQ(fields->Fields.size(), ComponentTypeOf<Game::Mover>().Fields->Fields.size());

    // So clones remap the Refs it inherited.
    Runtime rt;
    GameObject& prefab = rt.CreateObject("prefab");
    GameObject& part = rt.CreateObject("part", &prefab.GetTransform());
    auto& fast = prefab.AddComponent<Game::FastMover>();
    // Target points inside the prefab. The clone's Target must lead to the clone's own first
    // child, not back to part, while Level is simply copied.
    fast.Target = part;
    fast.Level = 4;
    GameObject& clone = rt.Instantiate(prefab);
    auto* copy = clone.GetComponent<Game::FastMover>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Target.Get(), &clone.GetTransform().GetChild(0)->GetGameObject());
    EXPECT_EQ(copy->Level, 4);
}
