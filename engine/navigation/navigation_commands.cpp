/*
 * Answers the console's `path` command: six arguments are parsed as coordinates, the navigation
 * service's mesh finds the path, and PathJson prints it as one line of JSON. A bad number, a
 * missing service or a missing mesh gives a failed reply with the reason, while a path that cannot
 * be found is an ordinary reply with its status.
 */
#include "engine/navigation/navigation_commands.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/engine.h"
#include "engine/navigation/navigation_service.h"

namespace engine::navigation {

namespace {

// Rounded to centimetres, so that a script's expected output does not hang on the last bit.
double Centimetres(float value) {
  // Worked out in double, so that 12.3456 prints as 12.35 without a float's trailing digits;
  // -0.004 rounds to -0 here.
  const double rounded = std::round(static_cast<double>(value) * 100) / 100;
  return rounded == 0 ? 0.0 : rounded;  // no "-0"
}

std::optional<float> ParseCoordinate(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  // The whole text has to be used up: "3.5m" stops at the m and is refused. "1e99" sets errno, and
  // "nan" and "inf" parse but are not finite.
  const float value = std::strtof(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

CommandReply Path(Engine& engine, const ConsoleCommands::Args& args) {
  static constexpr const char* kNames[] = {"X1", "Y1", "Z1", "X2", "Y2", "Z2"};
  float v[6] = {};
  for (std::size_t i = 0; i < 6; ++i) {
    const auto parsed = ParseCoordinate(args[i]);
    if (!parsed) {
      return CommandReply::Fail(std::string("path: ") + kNames[i] + " is not a finite number: \"" +
                                args[i] + "\"");
    }
    v[i] = *parsed;
  }
  NavigationService* service = NavigationService::Find(engine);
  if (!service) return CommandReply::Fail("path: the engine has no navigation service");
  // Makes the island's mesh if there is none yet, so the first call can take as long as a build.
  NavMesh* mesh = service->Mesh();
  if (!mesh) return CommandReply::Fail("path: there is no navigation mesh (no island is loaded)");
  return CommandReply::Line(PathJson(mesh->FindPath({v[0], v[1], v[2]}, {v[3], v[4], v[5]})));
}

}  // namespace

std::string PathJson(const NavPath& path) {
  nlohmann::json corners = nlohmann::json::array();
  for (const glm::vec3& c : path.corners) {
    corners.push_back({Centimetres(c.x), Centimetres(c.y), Centimetres(c.z)});
  }
  // Ordered, to keep status, corners, length in this order; the plain json type would sort the
  // keys.
  nlohmann::ordered_json out;
  out["status"] = NavPathStatusName(path.status);
  out["corners"] = corners;
  out["length"] = Centimetres(path.Length());
  return out.dump();
}

void RegisterNavigationCommands(ConsoleCommands& commands) {
  commands.Register("path", "path X1 Y1 Z1 X2 Y2 Z2", 6, 6, Path);
}

}  // namespace engine::navigation
