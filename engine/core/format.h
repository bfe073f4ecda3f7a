#pragma once
// Number formats the game shows: "N0" (grouped integer), "0.##" (up to two decimals,
// trailing zeros dropped), "0.00" (always two decimals) and the shortest text that reads
// back as the same float (for records and the console).

#include <string>

namespace engine {

std::string FormatN0(double value);
std::string Format0Hash(double value);  // "0.##"
std::string Format00(double value);     // "0.00"
std::string ShortestFloat(float value);
std::string ShortestDouble(double value);

}  // namespace engine
