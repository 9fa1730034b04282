#pragma once
// Image: a filled rectangle with rounded corners, optionally showing a sprite.

#include <string>

#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"

namespace Engine::Ui {

class Image final : public Graphic {
public:
    float CornerRadius = 0.0f; // in the element's units (canvas units on a screen canvas)
    std::string Sprite;        // asset path of a picture; empty: a plain colour fill

    Image() = default;
    Image(const Image&) = default;

    static void Describe(Scene::TypeDesc<Image>& d) {
        d.Include<Graphic>().Field("CornerRadius", &Image::CornerRadius).Field("Sprite", &Image::Sprite);
    }
};

} // namespace Engine::Ui
