/*
 * Tests spheres, boxes and capsules against each other and against rays. The Shape overloads
 * switch on Type and forward to the overload for the concrete shapes. Capsules are reduced to
 * spheres at the closest segment points where possible; box tests work in the box's local frame or
 * project onto separating axes. Contact normals lead from the first shape to the second, with
 * Depth measured along them. A null contact asks for the yes or no answer only. Box axes and ray
 * directions must have unit length, because the code projects onto them without dividing.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Physics::Geometry {

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();

float Dot(Vector3 a, Vector3 b) {
    return Vector3::Dot(a, b);
}
float Comp(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
// Zero counts as positive, so a centre exactly on a middle plane still gets a direction rather
// than a zero normal.
float SignOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

// The dot products undo ToWorldDir only because the axes are perpendicular and of unit length.
// Distances measured in the local frame then equal world distances.
Vector3 ToLocal(const Box& box, Vector3 world) {
    const Vector3 r = world - box.Center;
    return {Dot(r, box.Axes[0]), Dot(r, box.Axes[1]), Dot(r, box.Axes[2])};
}
Vector3 ToWorldDir(const Box& box, Vector3 local) {
    return box.Axes[0] * local.x + box.Axes[1] * local.y + box.Axes[2] * local.z;
}
Vector3 ToWorld(const Box& box, Vector3 local) {
    return box.Center + ToWorldDir(box, local);
}
// The half extents must not be negative, since std::clamp needs its low bound no greater than its
// high one. A point inside the box comes back unchanged.
Vector3 ClampToBox(Vector3 p, Vector3 h) {
    return {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
}

// Swapping the two shapes only turns the normal round; point and depth are the same from either
// side.
Contact Flipped(const Contact& c) {
    return {c.Point, -c.Normal, c.Depth};
}

// Squared distance from the segment a + t d, t in [0, 1], to the box [-h, h]; tBest gets the
// parameter of the closest segment point. f(t) is convex and quadratic between the parameters
// where the segment crosses a slab plane, so minimising each piece exactly gives the minimum.
float SegmentBoxDistanceSq(Vector3 a, Vector3 d, Vector3 h, float& tBest) {
    // Two ends plus at most two plane crossings on each of three axes make 8 values.
    float ts[8];
    int count = 0;
    ts[count++] = 0.0f;
    ts[count++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float di = Comp(d, i);
        // A segment parallel to this slab crosses neither of its planes, and dividing by a
        // near-zero di would give meaningless parameters.
        if (std::fabs(di) < 1e-12f) {
            continue;
        }
        for (const float bound : {-Comp(h, i), Comp(h, i)}) {
            const float t = (bound - Comp(a, i)) / di;
            if (t > 0.0f && t < 1.0f) {
                ts[count++] = t;
            }
        }
    }
    // Once sorted, neighbouring values bound pieces on which the segment stays on one side of each
    // slab plane.
    for (int i = 1; i < count; ++i) { // at most 8 values
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) {
            std::swap(ts[j], ts[j - 1]);
        }
    }
    auto eval = [&](float t) {
        const Vector3 p = a + d * t;
        return (p - ClampToBox(p, h)).SqrMagnitude();
    };
    float best = Inf;
    tBest = 0.0f;
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = ts[k];
        const float t1 = ts[k + 1];
        // The midpoint shows where the whole piece lies relative to each slab. The ends would be
        // ambiguous, because they can sit on a slab plane.
        const float tm = 0.5f * (t0 + t1);
        float num = 0.0f;
        float den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = Comp(a, i) + tm * Comp(d, i);
            const float hi = Comp(h, i);
            float bound;
            if (x > hi) {
                bound = hi;
            } else if (x < -hi) {
                bound = -hi;
            } else {
                continue;
            }
            // Setting the derivative of the sum of (a_i + t d_i - bound)^2 to zero gives t = -num
            // / den. An axis on which the piece is within the slab adds no distance and is left
            // out.
            num += (Comp(a, i) - bound) * Comp(d, i);
            den += Comp(d, i) * Comp(d, i);
        }
        // den is 0 when the piece is inside the box or runs parallel to the faces it is outside
        // of; the distance is then constant and t0 will do. For a = (-3, 2, 0), d = (6, 0, 0), h =
        // (1, 1, 1) the first piece is [0, 1/3]: num = -12 and den = 36 give t = 1/3, and f = 1.
        const float t = den > 0.0f ? std::clamp(-num / den, t0, t1) : t0;
        const float f = eval(t);
        if (f < best) {
            best = f;
            tBest = t;
        }
    }
    return best;
}

// Contact point of a face contact: the incident box's face most opposed to n, clipped to the side
// planes of the reference face; the average of the clipped points that lie below the reference
// face, each moved halfway to it. n is the reference face's outward normal (along ref axis `axis`).
Vector3 FaceContactPoint(const Box& ref, int axis, Vector3 n, const Box& inc) {
    // The axis most nearly parallel to n, in either sense, carries the face to clip. The sign of
    // faceDot then picks the side that looks against n.
    int face = 0;
    float faceDot = 0.0f;
    for (int j = 0; j < 3; ++j) {
        const float d = Dot(inc.Axes[j], n);
        if (std::fabs(d) > std::fabs(faceDot)) {
            faceDot = d;
            face = j;
        }
    }
    const float incHalf[3] = {inc.HalfExtents.x, inc.HalfExtents.y, inc.HalfExtents.z};
    const Vector3 faceCenter =
        inc.Center + inc.Axes[face] * (incHalf[face] * (faceDot > 0.0f ? -1.0f : 1.0f));
    const Vector3 u = inc.Axes[(face + 1) % 3] * incHalf[(face + 1) % 3];
    const Vector3 v = inc.Axes[(face + 2) % 3] * incHalf[(face + 2) % 3];

    // The corners run round the face in order, so neighbours in poly are the ends of an edge. Each
    // cut adds at most one corner to a convex polygon, so 4 corners and 4 cuts need 8 slots.
    Vector3 poly[8] = {faceCenter + u + v, faceCenter - u + v, faceCenter - u - v, faceCenter + u - v};
    int polyCount = 4;
    Vector3 next[8];
    const float refHalf[3] = {ref.HalfExtents.x, ref.HalfExtents.y, ref.HalfExtents.z};
    for (int k = 0; k < 3 && polyCount > 0; ++k) {
        if (k == axis) {
            continue;
        }
        for (const float side : {1.0f, -1.0f}) {
            // Keep the part with side * dot(p - c, axis_k) <= h_k.
            const Vector3 planeNormal = ref.Axes[k] * side;
            const float offset = Dot(ref.Center, planeNormal) + refHalf[k];
            int nextCount = 0;
            for (int i = 0; i < polyCount; ++i) {
                const Vector3 p = poly[i];
                const Vector3 q = poly[(i + 1) % polyCount];
                const float dp = Dot(p, planeNormal) - offset;
                const float dq = Dot(q, planeNormal) - offset;
                if (dp <= 0.0f) {
                    next[nextCount++] = p;
                }
                // A corner exactly on the plane was kept just above, so the strict signs avoid
                // adding it twice. With dp = -1 and dq = 3 the new corner lies -1 / -4 = 0.25 of
                // the way from p to q.
                if ((dp < 0.0f && dq > 0.0f) || (dp > 0.0f && dq < 0.0f)) {
                    next[nextCount++] = p + (q - p) * (dp / (dp - dq));
                }
            }
            polyCount = std::min(nextCount, 8);
            std::copy(next, next + polyCount, poly);
        }
    }
    Vector3 sum;
    int kept = 0;
    const float refOffset = Dot(ref.Center, n) + refHalf[axis];
    for (int i = 0; i < polyCount; ++i) {
        const float depth = refOffset - Dot(poly[i], n);
        // The tolerance keeps corners that rounding lifts just above the reference face when the
        // boxes barely touch.
        if (depth >= -1e-4f) {
            sum += poly[i] + n * (0.5f * depth);
            ++kept;
        }
    }
    // With no corner left to average, the midpoint of the centres is used and the division by zero
    // below is avoided.
    if (kept == 0) {
        return (ref.Center + inc.Center) * 0.5f;
    }
    return sum / static_cast<float>(kept);
}

// Works from the closest approach to the centre, which lies -b along the ray. sqrt(h2) is half the
// chord through the sphere, so the entry is at -b - sqrt(h2). From (0, 0, -5) along +z towards a
// unit sphere at the origin, b = -5, h2 = 1 and t = 4. t is written only on a hit.
bool RaySphere(Vector3 center, float radius, Vector3 origin, Vector3 direction, float maxDistance, float& t) {
    const Vector3 m = origin - center;
    const float b = Dot(m, direction);
    const float c = m.SqrMagnitude() - radius * radius;
    if (c > 0.0f && b > 0.0f) {
        return false; // outside and pointing away
    }
    if (c < 0.0f) {
        return false; // starts inside
    }
    // b * b - c cancels badly for far origins; the squared distance of the closest approach does not.
    const float h2 = radius * radius - (m - direction * b).SqrMagnitude();
    if (h2 < 0.0f) {
        return false;
    }
    // From the surface heading inwards, -b equals sqrt(h2) and the hit is at 0; max removes a
    // slightly negative result of rounding.
    const float hitT = std::max(-b - std::sqrt(h2), 0.0f);
    if (c == 0.0f && b >= 0.0f) {
        return false; // on the surface, leaving
    }
    if (hitT > maxDistance) {
        return false;
    }
    t = hitT;
    return true;
}

} // namespace

// ---- Bounds ----

Aabb BoundsOf(const Box& b) {
    // The reach along each world axis is the sum of what the three box axes contribute, with fabs
    // standing for the furthest corner. A cube of half extent 1 turned 45 degrees about y gets e.x
    // = 0.707 + 0.707 = 1.414.
    Vector3 e;
    for (int i = 0; i < 3; ++i) {
        const float h = Comp(b.HalfExtents, i);
        e.x += std::fabs(b.Axes[i].x) * h;
        e.y += std::fabs(b.Axes[i].y) * h;
        e.z += std::fabs(b.Axes[i].z) * h;
    }
    return {b.Center - e, b.Center + e};
}

Aabb BoundsOf(const Shape& s) {
    switch (s.Type) {
    case ShapeType::Sphere:
        return BoundsOf(s.AsSphere);
    case ShapeType::Box:
        return BoundsOf(s.AsBox);
    default:
        return BoundsOf(s.AsCapsule);
    }
}

// ---- Closest points ----

Vector3 ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 d = b - a;
    const float len2 = d.SqrMagnitude();
    // Ends within about 1e-6 of each other count as one point, which keeps the division below away
    // from zero.
    if (len2 <= 1e-12f) {
        return a;
    }
    return a + d * Clamp01(Dot(p - a, d) / len2);
}

// Finds s on the two infinite lines first, then the best t for that s, and s once more if t had to
// be clamped. Segments of almost no length are split off beforehand, so a and e are not divided by
// when they are near zero.
void ClosestPointsOnSegments(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, float& s, float& t, Vector3& c1,
                             Vector3& c2) {
    constexpr float eps = 1e-12f;
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = d1.SqrMagnitude();
    const float e = d2.SqrMagnitude();
    const float f = Dot(d2, r);
    if (a <= eps && e <= eps) {
        s = t = 0.0f;
    } else if (a <= eps) {
        s = 0.0f;
        t = Clamp01(f / e);
    } else {
        const float c = Dot(d1, r);
        if (e <= eps) {
            t = 0.0f;
            s = Clamp01(-c / a);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            // denom is a * e times the squared sine of the angle between the segments. The
            // relative limit therefore treats angles below about 0.001 radians as parallel,
            // whatever the lengths.
            if (denom > 1e-6f * a * e) {
                s = Clamp01((b * f - c * e) / denom);
            } else {
                // Parallel: the middle of the part of segment 1 that segment 2 covers (or its nearer end).
                const float sp = Dot(p2 - p1, d1) / a;
                const float sq = Dot(q2 - p1, d1) / a;
                const float lo = std::max(0.0f, std::min(sp, sq));
                const float hi = std::min(1.0f, std::max(sp, sq));
                // lo > hi means that the segments share no stretch. With segment 1 from x = 0 to 4
                // and segment 2 beside it from 2 to 6, sp = 0.5 and sq = 1.5 give s = 0.75, so x =
                // 3, the middle of the shared part.
                s = lo <= hi ? 0.5f * (lo + hi) : Clamp01(0.5f * (sp + sq));
            }
            // The best t on the line of segment 2 for this s. Past either end, t is pinned there
            // and s must be solved again, since the old s was paired with a point off the segment.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// ---- Overlaps ----

bool Intersect(const Sphere& a, const Sphere& b, Contact* contact) {
    const Vector3 d = b.Center - a.Center;
    const float r = a.Radius + b.Radius;
    const float d2 = d.SqrMagnitude();
    // Spheres that exactly touch count as overlapping, with depth 0.
    if (d2 > r * r) {
        return false;
    }
    if (contact != nullptr) {
        const float dist = std::sqrt(d2);
        // Coincident centres give no direction, so up is used instead of dividing by almost zero.
        const Vector3 n = dist > 1e-6f ? d / dist : Vector3::Up();
        contact->Normal = n;
        contact->Depth = r - dist;
        // The point is halfway between the two surfaces. With both radii 1 and centres 1.5 apart,
        // the depth is 0.5 and the point lies 1 - 0.25 = 0.75 from a's centre.
        contact->Point = a.Center + n * (a.Radius - 0.5f * contact->Depth);
    }
    return true;
}

bool Intersect(const Sphere& s, const Box& box, Contact* contact) {
    const Vector3 local = ToLocal(box, s.Center);
    const Vector3 h = box.HalfExtents;
    // q is the box point nearest the centre. If the centre is inside, q equals local and diff is
    // zero, so the direction has to come from the faces instead.
    const Vector3 q = ClampToBox(local, h);
    const Vector3 diff = local - q;
    const float d2 = diff.SqrMagnitude();
    if (d2 > s.Radius * s.Radius) {
        return false;
    }
    if (contact == nullptr) {
        return true;
    }
    Vector3 outward; // from the box towards the sphere's centre, world space
    Vector3 boxPoint;
    if (d2 > 1e-12f) {
        const float dist = std::sqrt(d2);
        outward = ToWorldDir(box, diff / dist);
        boxPoint = ToWorld(box, q);
        contact->Depth = s.Radius - dist;
    } else {
        // Centre inside: leave through the nearest face.
        int axis = 0;
        float gap = Inf;
        for (int i = 0; i < 3; ++i) {
            const float g = Comp(h, i) - std::fabs(Comp(local, i));
            if (g < gap) {
                gap = g;
                axis = i;
            }
        }
        const float sign = SignOf(Comp(local, axis));
        Vector3 onFace = local;
        (axis == 0 ? onFace.x : (axis == 1 ? onFace.y : onFace.z)) = sign * Comp(h, axis);
        outward = box.Axes[axis] * sign;
        boxPoint = ToWorld(box, onFace);
        // The centre has to travel gap to reach the face and a further Radius for the sphere to
        // clear it. At local (0.8, 0, 0) in a box of half extent 1, a sphere of radius 0.5 has
        // depth 0.2 + 0.5 = 0.7.
        contact->Depth = s.Radius + gap;
    }
    const Vector3 spherePoint = s.Center - outward * s.Radius;
    contact->Normal = -outward;
    contact->Point = (boxPoint + spherePoint) * 0.5f;
    return true;
}

// The sphere overlaps the capsule exactly when it overlaps a ball of the capsule's radius at the
// segment point nearest its centre.
bool Intersect(const Sphere& s, const Capsule& c, Contact* contact) {
    return Intersect(s, Sphere{ClosestPointOnSegment(c.A, c.B, s.Center), c.Radius}, contact);
}

// The gap between two capsules is smallest at the closest pair of segment points, so spheres
// placed there decide the overlap and supply the contact.
bool Intersect(const Capsule& a, const Capsule& b, Contact* contact) {
    float s = 0.0f;
    float t = 0.0f;
    Vector3 ca;
    Vector3 cb;
    ClosestPointsOnSegments(a.A, a.B, b.A, b.B, s, t, ca, cb);
    return Intersect(Sphere{ca, a.Radius}, Sphere{cb, b.Radius}, contact);
}

bool Intersect(const Box& box, const Capsule& cap, Contact* contact) {
    // SegmentBoxDistanceSq expects an axis-aligned box centred on zero, so both ends move into the
    // box's frame. Lengths do not change, and the radius needs no conversion.
    const Vector3 a = ToLocal(box, cap.A);
    const Vector3 b = ToLocal(box, cap.B);
    const Vector3 d = b - a;
    const Vector3 h = box.HalfExtents;
    float t = 0.0f;
    const float d2 = SegmentBoxDistanceSq(a, d, h, t);
    if (d2 > cap.Radius * cap.Radius) {
        return false;
    }
    if (contact == nullptr) {
        return true;
    }
    // Here the segment itself stays outside and only the radius reaches in, so the normal follows
    // the shortest line from box to segment.
    if (d2 > 1e-12f) {
        const Vector3 p = a + d * t;
        const Vector3 q = ClampToBox(p, h);
        const float dist = std::sqrt(d2);
        const Vector3 n = ToWorldDir(box, (p - q) / dist);
        contact->Normal = n;
        contact->Depth = cap.Radius - dist;
        contact->Point = (ToWorld(box, q) + ToWorld(box, p) - n * cap.Radius) * 0.5f;
        return true;
    }
    // The segment reaches into the box: the least push along the box axes and the axes across the
    // segment (a separating-axis test of box against segment), widened by the radius.
    Vector3 axes[6] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    int axisCount = 3;
    const float len = d.Magnitude();
    if (len > 1e-6f) {
        const Vector3 u = d / len;
        for (int i = 0; i < 3; ++i) {
            const Vector3 c = Vector3::Cross(axes[i], u);
            const float cl = c.Magnitude();
            // A box axis nearly parallel to the segment has no usable cross product, and
            // normalising it would magnify rounding noise.
            if (cl > 1e-4f) {
                axes[axisCount++] = c / cl;
            }
        }
    }
    float bestDepth = Inf;
    Vector3 bestNormal = Vector3::Up();
    for (int k = 0; k < axisCount; ++k) {
        const Vector3 l = axes[k];
        const float rb = h.x * std::fabs(l.x) + h.y * std::fabs(l.y) + h.z * std::fabs(l.z);
        const float pa = Dot(a, l);
        const float pb = Dot(b, l);
        // A push along +l must carry the segment's lower end, less the radius, past rb. With rb =
        // 1, pa = 0.5, pb = 2 and radius 0.25, up is 1 - 0.5 + 0.25 = 0.75 and down is 2 + 1 +
        // 0.25 = 3.25.
        const float up = rb - std::min(pa, pb) + cap.Radius;   // push along +l
        const float down = std::max(pa, pb) + rb + cap.Radius; // push along -l
        if (up < bestDepth) {
            bestDepth = up;
            bestNormal = l;
        }
        if (down < bestDepth) {
            bestDepth = down;
            bestNormal = -l;
        }
    }
    const float pa = Dot(a, bestNormal);
    const float pb = Dot(b, bestNormal);
    // The end furthest against the normal is the deepest. A segment level with the face uses its
    // middle, so rounding cannot make the contact jump from end to end.
    const Vector3 deepest = std::fabs(pa - pb) < 1e-5f ? (a + b) * 0.5f : (pa < pb ? a : b);
    const Vector3 n = ToWorldDir(box, bestNormal);
    contact->Normal = n;
    contact->Depth = bestDepth;
    contact->Point = ToWorld(box, deepest) - n * cap.Radius + n * (0.5f * bestDepth);
    return true;
}

// Separating-axis test over the 3 face axes of each box and the 9 cross products of their edges. A
// gap on one axis proves the boxes apart and returns at once; otherwise the shallowest overlap
// gives normal and depth. r and t hold b's axes and centre in a's frame, so the projections need
// only a few products.
bool Intersect(const Box& a, const Box& b, Contact* contact) {
    const float ah[3] = {a.HalfExtents.x, a.HalfExtents.y, a.HalfExtents.z};
    const float bh[3] = {b.HalfExtents.x, b.HalfExtents.y, b.HalfExtents.z};
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(a.Axes[i], b.Axes[j]);
            absR[i][j] = std::fabs(r[i][j]);
        }
    }
    const Vector3 tw = b.Center - a.Center;
    const float t[3] = {Dot(tw, a.Axes[0]), Dot(tw, a.Axes[1]), Dot(tw, a.Axes[2])};

    float bestDepth = Inf;
    int bestAxis = -1; // 0-2 faces of a, 3-5 faces of b, 6+ edge pairs
    Vector3 bestNormal = Vector3::Up();

    for (int i = 0; i < 3; ++i) {
        const float rb = bh[0] * absR[i][0] + bh[1] * absR[i][1] + bh[2] * absR[i][2];
        // Two aligned boxes of half extent 1 with centres 1.5 apart on x overlap there by 1 + 1 -
        // 1.5 = 0.5. An overlap of exactly 0 still counts as contact.
        const float overlap = ah[i] + rb - std::fabs(t[i]);
        if (overlap < 0.0f) {
            return false;
        }
        if (overlap < bestDepth) {
            bestDepth = overlap;
            bestAxis = i;
            bestNormal = a.Axes[i] * SignOf(t[i]);
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ah[0] * absR[0][j] + ah[1] * absR[1][j] + ah[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        const float overlap = ra + bh[j] - std::fabs(tj);
        if (overlap < 0.0f) {
            return false;
        }
        if (overlap < bestDepth) {
            bestDepth = overlap;
            bestAxis = 3 + j;
            bestNormal = b.Axes[j] * SignOf(tj);
        }
    }
    // Edge pairs, skipped when the edges are (nearly) parallel: the face axes decide those. Edge
    // axes win only when clearly shallower, so face contacts do not flicker to edges.
    constexpr float eps = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const Vector3 l = Vector3::Cross(a.Axes[i], b.Axes[j]);
            const float len = l.Magnitude();
            if (len < 1e-4f) {
                continue;
            }
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // Projections onto l before it is normalised. The edge's own axis is perpendicular to
            // l and drops out, leaving two terms for each box. eps widens both slightly, so
            // rounding on nearly parallel edges is not taken for a gap.
            const float ra = ah[i1] * (absR[i2][j] + eps) + ah[i2] * (absR[i1][j] + eps);
            const float rb = bh[j1] * (absR[i][j2] + eps) + bh[j2] * (absR[i][j1] + eps);
            const float sep = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const float overlap = ra + rb - std::fabs(sep);
            if (overlap < 0.0f) {
                return false;
            }
            // overlap is scaled by the length of l, the sine of the angle between the edges.
            // Dividing by it gives a true distance that can be compared with the face depths.
            const float depth = overlap / len;
            // With a best depth of 0.10 so far, an edge pair must come in below 0.095 - 0.00001 =
            // 0.09499 to replace it.
            if (depth < bestDepth * 0.95f - 1e-5f) {
                bestDepth = depth;
                bestAxis = 6 + i * 3 + j;
                bestNormal = l / len;
                // The sign of a cross product depends on which way the edges run, so the normal is
                // turned to lead from a to b.
                if (Dot(bestNormal, tw) < 0.0f) {
                    bestNormal = -bestNormal;
                }
            }
        }
    }
    if (contact == nullptr) {
        return true;
    }
    contact->Normal = bestNormal;
    contact->Depth = bestDepth;
    if (bestAxis < 3) {
        contact->Point = FaceContactPoint(a, bestAxis, bestNormal, b);
    } else if (bestAxis < 6) {
        // b owns the reference face here, and that face's outward normal is the reverse of the
        // normal from a to b.
        contact->Point = FaceContactPoint(b, bestAxis - 3, -bestNormal, a);
    } else {
        // Undoes the encoding 6 + i * 3 + j: a bestAxis of 11 gives i = 1 and j = 2.
        const int i = (bestAxis - 6) / 3;
        const int j = (bestAxis - 6) % 3;
        Vector3 edgeA = a.Center;
        Vector3 edgeB = b.Center;
        for (int k = 0; k < 3; ++k) {
            if (k != i) {
                // Four edges of a run along its axis i; the signs select the one furthest towards
                // b. For b the offset is subtracted, which selects the edge furthest towards a.
                edgeA += a.Axes[k] * (ah[k] * SignOf(Dot(a.Axes[k], bestNormal)));
            }
            if (k != j) {
                edgeB -= b.Axes[k] * (bh[k] * SignOf(Dot(b.Axes[k], bestNormal)));
            }
        }
        float s = 0.0f;
        float u = 0.0f;
        Vector3 ca;
        Vector3 cb;
        ClosestPointsOnSegments(edgeA - a.Axes[i] * ah[i], edgeA + a.Axes[i] * ah[i],
                                edgeB - b.Axes[j] * bh[j], edgeB + b.Axes[j] * bh[j], s, u, ca, cb);
        contact->Point = (ca + cb) * 0.5f;
    }
    return true;
}

// Mixed pairs are implemented in one order only. Box-sphere, capsule-sphere and capsule-box
// therefore run with their arguments swapped, and the result is flipped so that the normal still
// leads from a to b. The temporary contact is passed only when the caller wants one, which keeps
// plain overlap tests cheap.
bool Intersect(const Shape& a, const Shape& b, Contact* contact) {
    bool hit = false;
    Contact reversed;
    switch (a.Type) {
    case ShapeType::Sphere:
        switch (b.Type) {
        case ShapeType::Sphere:
            return Intersect(a.AsSphere, b.AsSphere, contact);
        case ShapeType::Box:
            return Intersect(a.AsSphere, b.AsBox, contact);
        case ShapeType::Capsule:
            return Intersect(a.AsSphere, b.AsCapsule, contact);
        }
        break;
    case ShapeType::Box:
        switch (b.Type) {
        case ShapeType::Sphere:
            hit = Intersect(b.AsSphere, a.AsBox, contact != nullptr ? &reversed : nullptr);
            break;
        case ShapeType::Box:
            return Intersect(a.AsBox, b.AsBox, contact);
        case ShapeType::Capsule:
            return Intersect(a.AsBox, b.AsCapsule, contact);
        }
        break;
    case ShapeType::Capsule:
        switch (b.Type) {
        case ShapeType::Sphere:
            hit = Intersect(b.AsSphere, a.AsCapsule, contact != nullptr ? &reversed : nullptr);
            break;
        case ShapeType::Box:
            hit = Intersect(b.AsBox, a.AsCapsule, contact != nullptr ? &reversed : nullptr);
            break;
        case ShapeType::Capsule:
            return Intersect(a.AsCapsule, b.AsCapsule, contact);
        }
        break;
    }
    if (hit && contact != nullptr) {
        *contact = Flipped(reversed);
    }
    return hit;
}

// ---- Rays ----

bool Raycast(const Sphere& sphere, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit) {
    float t = 0.0f;
    if (!RaySphere(sphere.Center, sphere.Radius, origin, direction, maxDistance, t)) {
        return false;
    }
    hit.Distance = t;
    hit.Point = origin + direction * t;
    const Vector3 n = hit.Point - sphere.Center;
    // A sphere of radius 0 has no outward direction of its own, so the normal faces back along the
    // ray.
    hit.Normal = sphere.Radius > 0.0f ? n / sphere.Radius : -direction;
    return true;
}

// The ray is in the box while it is within all three slabs, that is from the latest entry to the
// earliest exit. From (-3, 0, 0) along +x towards half extents of 1, slab x gives t0 = 2 and t1 =
// 4, so the hit is at 2 with normal -x. hit is left untouched on a miss.
bool Raycast(const Box& box, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit) {
    const Vector3 o = ToLocal(box, origin);
    const Vector3 d{Dot(direction, box.Axes[0]), Dot(direction, box.Axes[1]), Dot(direction, box.Axes[2])};
    float tEnter = -Inf;
    float tExit = Inf;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float oi = Comp(o, i);
        const float di = Comp(d, i);
        const float hi = Comp(box.HalfExtents, i);
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) {
                return false; // parallel to this slab and outside it
            }
            continue;
        }
        float t0 = (-hi - oi) / di;
        float t1 = (hi - oi) / di;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The slab entered last is the face that the ray strikes, so its axis is remembered for
        // the normal.
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
        }
        tExit = std::min(tExit, t1);
    }
    // Inside (tEnter < 0 with the exit ahead, or no slab crossed at all) counts as no hit.
    if (enterAxis < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxDistance) {
        return false;
    }
    if (tEnter == tExit && tEnter == 0.0f) {
        return false; // grazing a corner or edge from the surface
    }
    hit.Distance = tEnter;
    hit.Point = origin + direction * tEnter;
    hit.Normal = box.Axes[enterAxis] * (Comp(d, enterAxis) > 0.0f ? -1.0f : 1.0f);
    return true;
}

// The nearest of the hits on the side and on the two end spheres is the entry into the capsule.
// maxDistance is applied once, after the nearest has been chosen.
bool Raycast(const Capsule& capsule, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit) {
    const float r = capsule.Radius;
    if ((origin - ClosestPointOnSegment(capsule.A, capsule.B, origin)).SqrMagnitude() < r * r) {
        return false; // starts inside
    }
    float best = Inf;
    Vector3 bestNormal;
    const Vector3 axis = capsule.B - capsule.A;
    const float len = axis.Magnitude();
    if (len > 1e-6f) {
        // The side: an infinite cylinder limited to the segment's span.
        const Vector3 u = axis / len;
        const Vector3 m = origin - capsule.A;
        // Removing the part along the axis reduces the cylinder to a circle in a plane. dp is not
        // rescaled, so t remains a distance along the original ray.
        const Vector3 dp = direction - u * Dot(direction, u);
        const Vector3 mp = m - u * Dot(m, u);
        const float a = dp.SqrMagnitude();
        const float b = Dot(mp, dp);
        const float c = mp.SqrMagnitude() - r * r;
        // A ray parallel to the axis, or one that starts within the infinite cylinder but beyond
        // the capsule's ends, can enter only through an end sphere.
        if (a > 1e-12f && c >= 0.0f && b < 0.0f) {
            const float t0 = -b / a; // closest approach to the axis, then back along the ray
            const float h2 = r * r - (mp + dp * t0).SqrMagnitude();
            if (h2 >= 0.0f) {
                // The flattened ray covers sqrt(a) for each unit of t, so half the chord,
                // sqrt(h2), is divided by that speed.
                const float t = std::max(t0 - std::sqrt(h2 / a), 0.0f);
                const float along = Dot(m, u) + t * Dot(direction, u);
                // Past the ends of the segment the cylinder is not part of the capsule, and the
                // end spheres take over.
                if (t >= 0.0f && along >= 0.0f && along <= len) {
                    best = t;
                    bestNormal = (mp + dp * t) / (r > 0.0f ? r : 1.0f);
                }
            }
        }
    }
    // The half of each end sphere hidden inside the side needs no special case: a ray reaching it
    // has already crossed the side at a smaller t.
    for (const Vector3 end : {capsule.A, capsule.B}) {
        float t = 0.0f;
        if (RaySphere(end, r, origin, direction, Inf, t) && t < best) {
            best = t;
            bestNormal = (origin + direction * t - end) / (r > 0.0f ? r : 1.0f);
        }
    }
    if (best == Inf || best > maxDistance) {
        return false;
    }
    hit.Distance = best;
    hit.Point = origin + direction * best;
    hit.Normal = bestNormal;
    return true;
}

bool Raycast(const Shape& shape, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit) {
    switch (shape.Type) {
    case ShapeType::Sphere:
        return Raycast(shape.AsSphere, origin, direction, maxDistance, hit);
    case ShapeType::Box:
        return Raycast(shape.AsBox, origin, direction, maxDistance, hit);
    default:
        return Raycast(shape.AsCapsule, origin, direction, maxDistance, hit);
    }
}

} // namespace Engine::Physics::Geometry
