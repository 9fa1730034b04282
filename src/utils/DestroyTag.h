#pragma once

namespace Modules::Utils {

// Destroys its entity (and, through the entity's SceneView, its scene object) once DestroyTime has
// run out; TimedDestructorSystem counts it down.
struct DestroyTag {
    float DestroyTime = 0.0f; // seconds of game time left
};

} // namespace Modules::Utils
