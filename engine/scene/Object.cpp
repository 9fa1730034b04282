/*
 * Keeps the shared block that lets Refs read null after their target dies. The first Acquire
 * allocates it, the object and each Ref hold one count, and whichever side brings the count to
 * zero deletes it.
 */
#include "engine/scene/Object.h"

#include "engine/scene/Ref.h"

namespace Engine::Scene {

Object::~Object() {
    KillRefs();
}

void Object::KillRefs() {
    // Set even when no block exists, so a Ref made during teardown stays empty instead of
    // attaching to a dying object.
    _killed = true;
    if (_life == nullptr) {
        return;
    }
    _life->Target = nullptr;
    if (--_life->Count == 0) {
        delete _life;
    }
    _life = nullptr;
}

void RefBase::Acquire(const Object* target) {
    if (target == nullptr || target->_killed) {
        return;
    }
    auto* object = const_cast<Object*>(target);
    if (object->_life == nullptr) {
        // The 1 is the object's own share; the increment below adds this Ref, so the first Ref
        // leaves Count at 2.
        object->_life = new Detail::ObjectLife{object, 1};
    }
    _life = object->_life;
    ++_life->Count;
}

void RefBase::Release() {
    if (_life != nullptr && --_life->Count == 0) {
        delete _life;
    }
    _life = nullptr;
}

RefBase& RefBase::operator=(const RefBase& other) {
    if (_life != other._life) {
        Release();
        _life = other._life;
        Retain();
    }
    return *this;
}

RefBase& RefBase::operator=(RefBase&& other) noexcept {
    if (this != &other) {
        Release();
        _life = other._life;
        other._life = nullptr;
    }
    return *this;
}

void RefBase::ResetObject(const Object* target) {
    if (GetObject() == target && target != nullptr) {
        return;
    }
    Release();
    Acquire(target);
}

} // namespace Engine::Scene
