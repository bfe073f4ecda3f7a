/*
 * Reads the catalog of object looks from JSON and answers lookups by kind name and outline index.
 * Load reads the file and Parse fills a new catalog: terrain colours, outline palette, then the
 * shapes of each kind through ReadPart. Terrain and outline colours are optional and keep the
 * defaults of the header; "kinds" is required. An error is thrown out of Parse, so a caller never
 * receives a half-filled catalog.
 */
#include "app/render/kind_catalog.h"

#include "engine/content/content_json.h"

namespace Keldara::Render {

using Json = nlohmann::json;
using engine::ContentFields;

namespace {

// Names are matched exactly, in lower case.
Shape ReadShape(const ContentFields& f) {
  const std::string name = f.String("shape");
  if (name == "box") return Shape::kBox;
  if (name == "cylinder") return Shape::kCylinder;
  if (name == "cone") return Shape::kCone;
  if (name == "sphere") return Shape::kSphere;
  if (name == "wedge") return Shape::kWedge;
  f.Fail("shape", "expected one of box, cylinder, cone, sphere, wedge, got \"" + name + "\"");
}

ShapePart ReadPart(const ContentFields& f) {
  f.AllowOnly({"shape", "size", "at", "rotate", "color", "sides", "detail", "jitter", "glow"});
  // A new part supplies the fallbacks below, so the defaults live in the header alone. Shape and
  // colour are read without one.
  ShapePart p;
  p.shape = ReadShape(f);
  p.size = f.Vector("size", p.size);
  // A zero extent would flatten the shape, and BuildKindMesh compares parts by the product of
  // these extents.
  if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) {
    f.Fail("size", "every extent must be positive");
  }
  p.at = f.Vector("at", p.at);
  p.rotate = f.Vector("rotate", p.rotate);
  p.color = f.Color("color");
  // Three sides are the fewest that enclose a volume.
  p.sides = f.Integer("sides", p.sides, 3, 64);
  p.detail = f.Integer("detail", p.detail, 0, 3);
  p.jitter = f.Number("jitter", p.jitter, 0, 0.5F);
  p.glow = f.Flag("glow", p.glow);
  return p;
}

TerrainPalette ReadTerrain(const ContentFields& f) {
  f.AllowOnly({"deep", "seabed", "sand", "grass", "meadow", "rock", "snow"});
  TerrainPalette t;
  // Pairs each key with the colour it fills. The slot's present value is the fallback, so a
  // palette may name just some colours; alpha is dropped.
  for (auto [key, slot] :
       {std::pair{"deep", &t.deep}, std::pair{"seabed", &t.seabed}, std::pair{"sand", &t.sand},
        std::pair{"grass", &t.grass}, std::pair{"meadow", &t.meadow}, std::pair{"rock", &t.rock},
        std::pair{"snow", &t.snow}}) {
    *slot = glm::vec3(f.Color(key, glm::vec4(*slot, 1)));
  }
  return t;
}

}  // namespace

KindCatalog KindCatalog::Parse(const Json& doc, const std::string& source) {
  const ContentFields top(doc, "", source);
  top.AllowOnly({"outlineColors", "terrain", "kinds"});
  KindCatalog catalog;
  if (const Json* t = top.Find("terrain")) catalog.terrain_ = ReadTerrain(top.Child(*t, "terrain"));
  if (const Json* o = top.Find("outlineColors")) {
    if (!o->is_array() || o->empty()) {
      top.Fail("outlineColors", "expected a non-empty array of colours, got " + o->dump());
    }
    // Drops the default white only once the new palette is known to have entries. OutlineColor
    // relies on entry 0 existing.
    catalog.outlineColors_.clear();
    for (std::size_t i = 0; i < o->size(); ++i) {
      glm::vec4 c;
      if (!(*o)[i].is_string() || !ContentFields::ParseColor((*o)[i].get<std::string>(), c)) {
        throw engine::ContentError(source, top.Key("outlineColors", i),
                                   "expected a colour \"#rrggbb\", got " + (*o)[i].dump());
      }
      // The palette stores three channels, so an alpha in the text is accepted but not kept.
      catalog.outlineColors_.emplace_back(c);
    }
  }
  const Json* kinds = top.Find("kinds");
  if (!kinds) top.Fail("kinds", "missing");
  const ContentFields kindFields = top.Child(*kinds, "kinds");
  for (const auto& [name, value] : kinds->items()) {
    if (!value.is_array() || value.empty()) {
      kindFields.Fail(name, "expected a non-empty array of shapes, got " + value.dump());
    }
    KindRecipe recipe{name, {}};
    for (std::size_t i = 0; i < value.size(); ++i) {
      recipe.parts.push_back(ReadPart(kindFields.Child(value[i], name, i)));
    }
    catalog.kinds_.emplace(name, std::move(recipe));
  }
  return catalog;
}

KindCatalog KindCatalog::Load(const std::filesystem::path& path) {
  return Parse(engine::ReadContentJson(path), path.string());
}

const KindRecipe* KindCatalog::Find(std::string_view kind) const {
  // The map's transparent comparison takes the string_view directly, without building a string.
  auto it = kinds_.find(kind);
  return it == kinds_.end() ? nullptr : &it->second;
}

glm::vec3 KindCatalog::OutlineColor(int index) const {
  // Negative and too large indices both end here, before the cast to an unsigned index.
  if (index < 0 || index >= static_cast<int>(outlineColors_.size())) return outlineColors_[0];
  return outlineColors_[static_cast<std::size_t>(index)];
}

}  // namespace Keldara::Render
