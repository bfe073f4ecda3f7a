/*
 * Parses content text through the JSON library's event interface, so that a failure can be
 * located. The builder keeps a stack of the open containers: values go into the innermost one, and
 * the stack spells out the JSON pointer of the value being read. The first failure stops the
 * parse, and ParseContentJson throws it as a ContentError. Reading the file's text is a separate
 * step, which ReadContentJson runs first.
 */
#include "engine/content/content_json.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/json_path.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Builds the document like nlohmann's own parser and knows, at every moment, the JSON
// pointer of the value being read, so a failure can say where it happened.
class PathTrackingBuilder {
 public:
  explicit PathTrackingBuilder(std::vector<std::string>* repeatedKeys)
      : repeatedKeys_(repeatedKeys) {}

  // The JSON library's event interface names these.
  // NOLINTBEGIN(readability-identifier-naming)
  bool null() { return Add(Json(nullptr)); }
  bool boolean(bool v) { return Add(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Add(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string& text) {
    // Some versions of the library read an overflowing literal as infinity.
    if (!std::isfinite(v))
      return Fail("expected a number within the range of a double, got " + text);
    return Add(Json(v));
  }
  bool string(std::string& v) { return Add(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  bool key(std::string& k) {
    Level& level = levels_.back();
    // A key enters the object only when its value is placed, so finding it here means an earlier
    // member had it. Three members "a" in the object at /x add "/x/a" twice.
    if (repeatedKeys_ && level.value->contains(k)) {
      repeatedKeys_->push_back(JsonPointerChild(PathOfOpen(), k));
    }
    level.key = std::move(k);
    level.hasKey = true;
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
    // 406 is the library's error for a number out of range, with the literal as the token.
    if (e.id == 406) return Fail("expected a number within the range of a double, got " + token);
    std::string what = e.what();
    // Without the library's "[json.exception.parse_error.101] " prefix.
    if (const std::size_t close = what.find("] "); close != std::string::npos) {
      what = what.substr(close + 2);
    }
    return Fail("not valid JSON: " + what);
  }

  // NOLINTEND(readability-identifier-naming)

  Json Take() { return std::move(root_); }
  const std::optional<ContentIssue>& Error() const { return error_; }
  void SetFile(const std::string& file) { file_ = file; }

 private:
  struct Level {
    // Points into the tree under root_. Only the innermost container grows, and an array that
    // reallocates has no open child at that moment, so the pointers on the stack stay valid.
    Json* value;
    std::string key;  // the member being read, for objects
    bool hasKey = false;
  };

  // The pointer of the innermost open container.
  std::string PathOfOpen() const {
    std::string path;
    for (std::size_t i = 0; i + 1 < levels_.size(); ++i) path = ChildOf(path, levels_[i], true);
    return path;
  }
  // The pointer of the value being read now.
  std::string PathOfCurrent() const {
    std::string path;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      // In {"a": [1, 2, 1e999]} the object gives "/a" and the array, holding two elements so far,
      // gives "/2", so the failure is at "/a/2".
      path = ChildOf(path, levels_[i], i + 1 < levels_.size());
    }
    return path;
  }
  // An array's open child is its last element; otherwise the value read next is appended.
  static std::string ChildOf(const std::string& path, const Level& level, bool childIsOpen) {
    if (level.value->is_array()) {
      return JsonPointerChild(path, level.value->size() - (childIsOpen ? 1 : 0));
    }
    // Before its first key an object adds nothing, so an error there falls on the object itself.
    // The key stays set after its value, so a missing comma is reported at the member just read.
    return level.hasKey ? JsonPointerChild(path, level.key) : path;
  }

  Json* Place(Json&& v) {
    if (levels_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Level& level = levels_.back();
    if (level.value->is_array()) {
      level.value->push_back(std::move(v));
      return &level.value->back();
    }
    Json& slot = (*level.value)[level.key];
    slot = std::move(v);
    return &slot;
  }
  bool Add(Json&& v) {
    Place(std::move(v));
    return true;
  }
  bool Open(Json&& container) {
    // The empty container goes into the tree first and is then filled through the pointer Place
    // returns.
    levels_.push_back({Place(std::move(container)), {}, false});
    return true;
  }
  bool Close() {
    levels_.pop_back();
    return true;
  }
  bool Fail(std::string message) {
    // The path is taken from the stack as it stands, and returning false makes the parser stop.
    if (!error_) error_ = ContentIssue{file_, PathOfCurrent(), std::move(message)};
    return false;
  }

  std::vector<std::string>* repeatedKeys_;
  std::string file_;
  Json root_;
  std::vector<Level> levels_;
  std::optional<ContentIssue> error_;
};

}  // namespace

Json ParseContentJson(std::string_view text, const std::string& file,
                      std::vector<std::string>* repeatedKeys) {
  PathTrackingBuilder builder(repeatedKeys);
  builder.SetFile(file);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok || builder.Error()) {
    throw ContentError(std::vector<ContentIssue>{
        builder.Error().value_or(ContentIssue{file, "", "not valid JSON"})});
  }
  return builder.Take();
}

std::string ReadContentText(const std::filesystem::path& path, const std::string& file) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(file, "", "cannot be opened (" + path.string() + ")");
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file is no read error: it only sets the fail bit of `text` and gives an empty string,
  // which ParseContentJson refuses.
  if (in.bad()) throw ContentError(file, "", "cannot be read (" + path.string() + ")");
  return text.str();
}

Json ReadContentJson(const std::filesystem::path& path, const std::string& file) {
  const std::string name = file.empty() ? path.string() : file;
  return ParseContentJson(ReadContentText(path, name), name);
}

}  // namespace engine
