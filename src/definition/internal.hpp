// What the parts of the degree definition share among themselves.
#pragma once

#include <cstddef>
#include <string>

#include "model/course.hpp"
#include "model/credit.hpp"

namespace zor {

inline constexpr std::size_t kCatalogueSize = 135;

// Place of the entry with the given number in the catalogue list (0..134),
// which is also its id; any other number is an internal error.
int cataloguePosition(int number);
// The text a slot course shows: its set's name, "(#", its credit, ")".
std::string slotDisplayName(const std::string& setName, Credit credit);
// The catalogue entry of that name; an unknown name is an internal error.
const Course& catalogueEntry(const std::string& name);
// The name of the set with the given number, without building any test.
const std::string& setNameOf(int number);

}  // namespace zor
