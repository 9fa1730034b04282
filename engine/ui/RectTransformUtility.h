#pragma once
// Screen points against UI rectangles. Screen points are pixels from the bottom-left corner. On a
// screen-space overlay canvas no camera is involved; on a world-space canvas the ray comes from the
// camera hooks of the Runtime's EventSystem (UiCamera), and without them both functions fail.

#include "engine/core/Vector2.h"

namespace Engine::Ui {

class RectTransform;

// The point of `rect`'s plane under `screenPoint`, in rect's local space (origin at its pivot, its
// own units). False (localPoint untouched) when there is no such point: no camera for a world-space
// canvas, the plane edge-on or behind the camera, a zero scale.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Core::Vector2 screenPoint,
                                        Core::Vector2& localPoint);

// Whether `screenPoint` falls inside rect (edges included), as laid out now.
bool RectangleContainsScreenPoint(const RectTransform& rect, Core::Vector2 screenPoint);

} // namespace Engine::Ui
