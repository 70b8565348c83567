#pragma once
// `bannerroad --describe [TYPE]`: every component type a content file may name, with its fields
// in declaration order, what each holds, its range and its default. Generated from the types'
// Describe declarations (the ones loading and validation use), so it cannot drift from them.
#include <ostream>
#include <string>

namespace br::app {

/// Writes every registered component type (`type` empty) or the one named. False, with the
/// known names, when no type has that name.
bool DescribeComponentTypes(const std::string& type, std::ostream& out);

} // namespace br::app
