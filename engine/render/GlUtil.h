#pragma once
// Internal to the renderer: the GLES 3 header and small RAII helpers. Nothing outside
// engine/render includes this.

#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace Engine::Render::Detail {

// A linked program; 0 when compilation failed (the error says which stage and why).
struct ProgramResult {
    GLuint Program = 0;
    std::string Error;
};
ProgramResult BuildProgram(const char* name, const std::string& vertexSource,
                           const std::string& fragmentSource, const char* const* feedbackVaryings = nullptr,
                           int feedbackCount = 0);

// Owns one GL object name; Deleter is the matching glDelete*.
template <void (*Deleter)(GLuint)> class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint name) : _name(name) {}
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : _name(std::exchange(other._name, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            _name = std::exchange(other._name, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint Get() const { return _name; }
    explicit operator bool() const { return _name != 0; }
    void Reset(GLuint name = 0) {
        if (_name != 0) Deleter(_name);
        _name = name;
    }

private:
    GLuint _name = 0;
};

void DeleteBuffer(GLuint name);
void DeleteVertexArray(GLuint name);
void DeleteTexture(GLuint name);
void DeleteFramebuffer(GLuint name);
void DeleteRenderbuffer(GLuint name);
void DeleteProgram(GLuint name);

using Buffer = GlName<DeleteBuffer>;
using VertexArray = GlName<DeleteVertexArray>;
using Texture = GlName<DeleteTexture>;
using Framebuffer = GlName<DeleteFramebuffer>;
using Renderbuffer = GlName<DeleteRenderbuffer>;
using Program = GlName<DeleteProgram>;

GLuint GenBuffer();
GLuint GenVertexArray();
GLuint GenTexture();
GLuint GenFramebuffer();
GLuint GenRenderbuffer();

} // namespace Engine::Render::Detail
