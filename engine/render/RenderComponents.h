#pragma once
// Scene components that put things on screen. They register with the runtime's SceneRenderer
// while enabled (headless runs have none, so they cost nothing there) and carry plain described
// fields, so documents fill them:
//   {"type": "MeshRenderer", "fields": {"Mesh": "Box", "Tint": {"r": 0.9, "g": 0.8, "b": 0.5, "a": 1}}}
// Register the names with RegisterRenderTypes.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/Color.h"
#include "engine/render/MeshData.h"
#include "engine/render/ModelPartCache.h"
#include "engine/scene/Behaviour.h"

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::Render {

class SceneRenderer;

// Internal base: the registration with the SceneRenderer, reset in copies (a clone registers itself).
class RenderComponent : public Scene::Behaviour {
public:
    RenderComponent() = default;
    RenderComponent(const RenderComponent& other) : Behaviour(other) {}
    RenderComponent& operator=(const RenderComponent& other) {
        Behaviour::operator=(other);
        return *this;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class SceneRenderer;
    SceneRenderer* _renderer = nullptr;
    const Scene::Transform* _transform = nullptr; // its object's, set while registered
    std::size_t _slot = 0;
};

// One primitive shape with a flat colour.
class MeshRenderer final : public RenderComponent {
public:
    MeshKind Mesh = MeshKind::Box;
    Color Tint = Color::White();
    float Emission = 0.0f; // 0 lit, 1 its own colour whatever the light
    bool CastShadows = true;

    static void Describe(Scene::TypeDesc<MeshRenderer>& d) {
        d.Field("Mesh", &MeshRenderer::Mesh)
            .Field("Tint", &MeshRenderer::Tint)
            .Field("Emission", &MeshRenderer::Emission)
            .Field("CastShadows", &MeshRenderer::CastShadows);
    }
};

// A part of a model: a primitive placed in the model's own space.
struct ModelPart {
    MeshKind Mesh = MeshKind::Box;
    Core::Vector3 Position{};
    Core::Vector3 Rotation{}; // Euler degrees
    Core::Vector3 Scale{1.0f, 1.0f, 1.0f};
    Color Tint = Color::White();
    float Emission = 0.0f;

    static void Describe(Scene::TypeDesc<ModelPart>& d) {
        d.Field("Mesh", &ModelPart::Mesh)
            .Field("Position", &ModelPart::Position)
            .Field("Rotation", &ModelPart::Rotation)
            .Field("Scale", &ModelPart::Scale)
            .Field("Tint", &ModelPart::Tint)
            .Field("Emission", &ModelPart::Emission);
    }
};

// A model made of coloured primitive parts (a character, a building), drawn with the object's
// transform. Parts batch with every other instance of their mesh.
class ModelRenderer final : public RenderComponent {
public:
    std::vector<ModelPart> Parts;
    bool CastShadows = true;

    static void Describe(Scene::TypeDesc<ModelRenderer>& d) {
        d.Field("Parts", &ModelRenderer::Parts).Field("CastShadows", &ModelRenderer::CastShadows);
    }

private:
    friend class SceneRenderer;
    ModelPartCache _partCache; // the parts' world matrices of the last frame drawn
};

// Text on a quad in the world, at the object's position plus Offset.
class LabelRenderer final : public RenderComponent {
public:
    std::string Text;
    Core::Vector3 Offset;
    float Height = 0.6f; // world height of a line
    Color TextColor = Color::White();
    Color Background = Color::Clear();
    bool Bold = true;
    bool Billboard = true; // faces the camera; otherwise the object's rotation

    static void Describe(Scene::TypeDesc<LabelRenderer>& d) {
        d.Field("Text", &LabelRenderer::Text)
            .Field("Offset", &LabelRenderer::Offset)
            .Field("Height", &LabelRenderer::Height)
            .Field("TextColor", &LabelRenderer::TextColor)
            .Field("Background", &LabelRenderer::Background)
            .Field("Bold", &LabelRenderer::Bold)
            .Field("Billboard", &LabelRenderer::Billboard);
    }
};

// "MeshRenderer", "ModelRenderer", "LabelRenderer", and the structs "ModelPart", "Color",
// "WaveLayer".
void RegisterRenderTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Render
