#pragma once
// Small pictures drawn with the UI toolkit's rounded rectangles, laid out in fractions of a parent
// rectangle (the switches' icons are made this way: no image files, crisp at every size).

#include <string>

#include "engine/core/Vector2.h"
#include "engine/ui/Color.h"

namespace Engine::Scene {
class Runtime;
class Transform;
} // namespace Engine::Scene

namespace Engine::Ui {

// The object the parts of `self`'s icon go under: a new child named "Icon" filling it, or null when
// `self` has one already (a copy of an icon that has been drawn keeps its parts).
Scene::Transform* NewIconParts(Scene::Runtime& runtime, Scene::Transform& self);

// A rounded rectangle from `min` to `max` in fractions of `parent`; `radius` in canvas units (large
// values make pills and circles: the renderer clamps them to half the short side). It takes no hits.
void AddIconPart(Scene::Runtime& runtime, Scene::Transform& parent, const std::string& name,
                 Core::Vector2 min, Core::Vector2 max, Color color, float radius);

// A line of overlapping dots of diameter `size` (a fraction) from `from` to `to`: a slash, since UI
// rectangles do not rotate.
void AddIconSlash(Scene::Runtime& runtime, Scene::Transform& parent, Core::Vector2 from, Core::Vector2 to,
                  float size, Color color);

// The usual "off" mark over an icon: a slash from top left to bottom right in `color`, set off from
// the picture by a rim of `background`.
void AddIconCross(Scene::Runtime& runtime, Scene::Transform& parent, Color color, Color background);

} // namespace Engine::Ui
