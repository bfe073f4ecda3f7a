#pragma once
// What a tool works besides hitting it: resource nodes that a matching tool mines. The
// first-person tools find this on the object they aim at; the world's nodes implement it.

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

#include "engine/core/enum_names.h"

namespace Keldara {

#define KELDARA_TOOL_TYPES(X) \
  X(Pickaxe, 0)               \
  X(Hatchet, 1)
ENGINE_NAMED_ENUM(ToolType, std::int32_t, KELDARA_TOOL_TYPES);

class IToolTarget {
 public:
  virtual ~IToolTarget() = default;
  // The tool that works this node.
  virtual ToolType GetToolType() const = 0;
  // One hit of a matching tool of strength `mineRate` at `position`; whether it mined (took
  // something off the node), which is what wears the tool.
  virtual bool ToolUse(float mineRate, const glm::vec3& position) = 0;
};

}  // namespace Keldara
