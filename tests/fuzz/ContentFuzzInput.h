#pragma once
// What the content fuzzer does with one input, shared by the libFuzzer target and the test that
// replays the inputs it found (tests/fuzz/cases/).
//
// An input's first byte picks the role its remaining bytes play (so a mutation can move an input
// between roles, and a seed says which role it is for), and the bytes are loaded into a small
// fixed base: a project, one scene that instances a template, and a recipe the template's
// collectible spawns. The other shipped templates, sounds and recipes are there to be referenced.
//
// A run loads only the part of the base the input can reach: the project, the files the input's
// strings name, and everything those name in turn, as the whole base has them (the project's one
// scene instances every role's file, so what uses the input is loaded too). A reference can only
// bind to a file it names, so the files left out can change nothing the loader says about the
// ones loaded (a test holds the two loads to the same errors), and a run costs what the input
// touches instead of every shipped template.
#include "platform/content/ContentLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace br::fuzz {

/// The paths an input can take the place of, by its first byte (modulo their count).
inline constexpr const char* kRoles[] = {"project.json", "scenes/Fuzz.json", "templates/props/Watchtower.json",
                                          "recipes/DustPuff.json"};
inline constexpr std::size_t kRoleCount = sizeof kRoles / sizeof kRoles[0];

struct FuzzInput {
    std::string path; ///< the role
    std::string_view text;
};

/// The role from the first byte, the text from the rest. An empty input is an empty project.
FuzzInput SplitInput(const std::uint8_t* data, std::size_t size);

/// The base the inputs are loaded into (every type of the game registered first): the shipped
/// content without its scenes, a project whose build list is the one small scene, and that scene
/// (read once, from BR_CONTENT_DIR).
const ContentFiles& FuzzBase();

/// How a run loads: the sounds rendered once per process into a folder of its own.
LoadOptions FuzzLoadOptions();

/// The files a run loads for the input: its role's file replaced by its text, and the part of the
/// base it can reach (see above).
ContentFiles FilesForInput(const FuzzInput& input);

/// Every string literal of a JSON text, keys and values, unescaped; for a text that does not parse
/// it is what the quotes enclose, which is all a reference could be. The second is false when an
/// escape is one the scan does not decode (the caller then loads the whole base).
std::pair<std::vector<std::string>, bool> QuotedStrings(std::string_view text);

/// Loads the base with the input in its role, then instances every scene that loaded. Whatever
/// the bytes, this must not crash, hang or leak.
void RunContentInput(const std::uint8_t* data, std::size_t size);

} // namespace br::fuzz
