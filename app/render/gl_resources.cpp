/*
 * Creates OpenGL objects and hands them to owners that delete them, and builds shader programs
 * from source. The Make functions ask GL for a name and wrap it at once; the Delete functions are
 * the matching template arguments of GlName. GlProgram compiles two stages through Compile, links
 * them and later looks up uniforms by name, remembering the answers. A failed build throws with
 * the driver's log, after releasing the shaders made so far.
 */
#include "app/render/gl_resources.h"

#include <stdexcept>
#include <vector>

namespace Keldara::Render {

void DeleteBuffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
void DeleteVertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
void DeleteTexture(GLuint id) {
  glDeleteTextures(1, &id);
}
void DeleteProgram(GLuint id) {
  glDeleteProgram(id);
}

void DeleteFramebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
void DeleteRenderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}

// As with the other Make functions, GL only reserves a name here; the object itself comes into
// being when the name is first bound.
GlFramebuffer MakeFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return GlFramebuffer(id);
}

GlRenderbuffer MakeRenderbuffer() {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return GlRenderbuffer(id);
}

GlBuffer MakeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlBuffer(id);
}

GlVertexArray MakeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlVertexArray(id);
}

GlTexture MakeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return GlTexture(id);
}

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed character, so an empty log still reads as a terminated string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(std::string_view name, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader, so it is copied before the shader is deleted.
    const std::string log = ShaderLog(shader);
    glDeleteShader(shader);
    throw std::runtime_error("shader \"" + std::string(name) + "\" (" +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  // The vertex shader is a bare name without an owner, so it must be deleted by hand if the second
  // stage throws.
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  // Owned from here on: if linking fails and the constructor throws, the member's destructor
  // deletes the program.
  program_ = GlName<DeleteProgram>(glCreateProgram());
  glAttachShader(program_.Id(), vs);
  glAttachShader(program_.Id(), fs);
  glLinkProgram(program_.Id());
  // GL keeps an attached shader until its program goes, so deleting right after the link leaves
  // nothing to clean up later.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_.Id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program_.Id(), GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program_.Id(), length, nullptr, text.data());
    throw std::runtime_error("shader \"" + std::string(name) + "\" does not link: " + text.data());
  }
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_.Id(), name);
  // A location of -1 is remembered too, so an absent uniform is asked for once.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace Keldara::Render
