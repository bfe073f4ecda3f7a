#pragma once
// Reading content JSON. Every loader parses through here so that broken text and numbers
// beyond what a double holds ("1e999") are content errors naming the file and the JSON
// path of the value, never an exception of the JSON library escaping a loader.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_error.h"

namespace engine {

// Parses `text`; `file` is the name errors show. A key given twice in one object keeps its
// last value; when `repeatedKeys` is given, the JSON pointer of each repetition is added.
// Throws ContentError.
nlohmann::json ParseContentJson(std::string_view text, const std::string& file,
                                std::vector<std::string>* repeatedKeys = nullptr);

// The text of a file; throws ContentError naming `file` when it cannot be read.
std::string ReadContentText(const std::filesystem::path& path, const std::string& file);

// ReadContentText, then ParseContentJson. `file` defaults to the path itself.
nlohmann::json ReadContentJson(const std::filesystem::path& path, const std::string& file = {});

}  // namespace engine
