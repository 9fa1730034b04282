/*
 * Turns GLSL source into linked programs and wraps the creating and deleting of GL object names in
 * plain functions. Building a program compiles the vertex stage, then the fragment stage, then
 * links; the first failure stops it, frees what was made so far and returns program 0 with a
 * message. The delete functions share the signature void(GLuint), which lets GlName take them as
 * template arguments. The calls need a current GL context on the calling thread.
 */
#include "engine/render/GlUtil.h"

#include <vector>

namespace Engine::Render::Detail {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating null and is 0 when there is no log; at least
    // one zero byte makes the buffer a valid empty string then.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ProgramResult BuildProgram(const char* name, const std::string& vertexSource,
                           const std::string& fragmentSource, const char* const* feedbackVaryings,
                           int feedbackCount) {
    ProgramResult result;
    std::string error;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) {
        result.Error = std::string("shader \"") + name + "\", vertex stage: " + error;
        return result;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        result.Error = std::string("shader \"") + name + "\", fragment stage: " + error;
        return result;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // GL applies the varyings at link time, so this must come before glLinkProgram. Interleaved
    // means they are all written to one buffer, in the order listed.
    if (feedbackCount > 0)
        glTransformFeedbackVaryings(program, feedbackCount, feedbackVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    // Shaders still attached are only marked for deletion; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        result.Error = std::string("shader \"") + name + "\", link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return result;
    }
    result.Program = program;
    return result;
}

void DeleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void DeleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void DeleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void DeleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
void DeleteProgram(GLuint name) {
    glDeleteProgram(name);
}

// Reserves a name only; the buffer itself comes into being at its first bind. The caller owns the
// name and must delete it.
GLuint GenBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return n;
}
GLuint GenVertexArray() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return n;
}
GLuint GenTexture() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return n;
}
GLuint GenFramebuffer() {
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    return n;
}
GLuint GenRenderbuffer() {
    GLuint n = 0;
    glGenRenderbuffers(1, &n);
    return n;
}

} // namespace Engine::Render::Detail
