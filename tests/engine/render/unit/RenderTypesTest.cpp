/*
 * Checks that registering the render types makes components and structs findable by name, down to
 * a field's enumerators.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Render {
namespace {

TEST(RenderTypesTest, RenderTypesAreRegisteredByName) {
    Scene::TypeRegistry registry;
    RegisterRenderTypes(registry);
    for (const char* name : {"MeshRenderer", "ModelRenderer", "LabelRenderer"})
        EXPECT_NE(registry.FindComponent(name), nullptr) << name;
    for (const char* name : {"ModelPart", "Color", "WaveLayer"})
        EXPECT_NE(registry.FindStruct(name), nullptr) << name;
    const auto* fields = registry.FindComponent("MeshRenderer")->Fields;
    ASSERT_NE(fields, nullptr);
    EXPECT_NE(fields->Find("Mesh"), nullptr);
    // Follows the name from component to field to enum type, and compares the stored number with
    // the C++ enumerator so the two cannot drift apart.
    EXPECT_EQ(fields->Find("Mesh")->Type->FindEnumerator("Capsule")->Value,
              static_cast<long long>(MeshKind::Capsule));
}

} // namespace
} // namespace Engine::Render
