/*
 * Holds what a label shows and how: its string, size, alignment and weight. BuildDrawList reads
 * these into a draw item, which keeps only a view of the string.
 */
#pragma once
// Text: a label drawn inside its rectangle.

#include <string>
#include <utility>

#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"

namespace Engine::Ui {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// The table is written by hand, so a new enumerator needs its own entry here.
inline void Describe(Scene::EnumDesc<TextAlignment>& d) {
    d.Value("UpperLeft", TextAlignment::UpperLeft)
        .Value("UpperCenter", TextAlignment::UpperCenter)
        .Value("UpperRight", TextAlignment::UpperRight)
        .Value("MiddleLeft", TextAlignment::MiddleLeft)
        .Value("MiddleCenter", TextAlignment::MiddleCenter)
        .Value("MiddleRight", TextAlignment::MiddleRight)
        .Value("LowerLeft", TextAlignment::LowerLeft)
        .Value("LowerCenter", TextAlignment::LowerCenter)
        .Value("LowerRight", TextAlignment::LowerRight);
}

class Text final : public Graphic {
public:
    // The draw item's UnitScale converts it: 14 at a scale of 2 is 28 pixels on an overlay canvas.
    float FontSize = 14.0f; // in the element's units
    TextAlignment Alignment = TextAlignment::UpperLeft;
    bool Bold = false;

    Text() = default;
    Text(const Text&) = default;

    const std::string& GetText() const { return _text; }
    // A TextContent view taken by an earlier BuildDrawList must not be used after this call.
    void SetText(std::string text) { _text = std::move(text); }

    static void Describe(Scene::TypeDesc<Text>& d) {
        // Binds the private string itself, so access through this field does not pass through
        // SetText.
        d.Include<Graphic>()
            .Field("Text", &Text::_text)
            .Field("FontSize", &Text::FontSize)
            .Field("Alignment", &Text::Alignment)
            .Field("Bold", &Text::Bold);
    }

private:
    std::string _text;
};

} // namespace Engine::Ui
