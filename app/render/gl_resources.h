#pragma once
// Owners of OpenGL objects: each deletes its object when it goes, and moves but does not
// copy. All need a current context.

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Keldara::Render {

// A byte offset into the bound buffer, in the pointer form that GL's vertex and draw calls
// take.
inline const void* BufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// A GL name with its delete function.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint id) : id_(id) {}
  GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  ~GlName() { Reset(); }

  GLuint Id() const { return id_; }
  void Reset() {
    if (id_ != 0) Delete(std::exchange(id_, 0));
  }

 private:
  GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteProgram(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteRenderbuffer(GLuint id);

using GlBuffer = GlName<DeleteBuffer>;
using GlVertexArray = GlName<DeleteVertexArray>;
using GlTexture = GlName<DeleteTexture>;
using GlFramebuffer = GlName<DeleteFramebuffer>;
using GlRenderbuffer = GlName<DeleteRenderbuffer>;

GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();
GlTexture MakeTexture();
GlFramebuffer MakeFramebuffer();
GlRenderbuffer MakeRenderbuffer();

// A linked shader program; throws std::runtime_error with the driver's log when a stage
// does not compile or the program does not link.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);

  void Use() const { glUseProgram(program_.Id()); }
  // The uniform's location, or -1 when the program has no such uniform (setting -1 is
  // harmless in GL).
  GLint Uniform(const char* name);

 private:
  GlName<DeleteProgram> program_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace Keldara::Render
