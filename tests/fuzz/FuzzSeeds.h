#pragma once

#include <string>
#include <vector>

// Seed inputs for the fuzz targets, made from the same fixture writers the tests use, so no binary seed
// files are stored. Inputs are given as the targets take them (plain bytes; the targets scramble what the
// engine reads through the descrambling read).
namespace tessera::fuzz {

// The names of every fuzz target, in the order the replay runs them.
const std::vector<std::string>& targetNames();

// Seeds of one target; empty for an unknown name.
std::vector<std::string> seedsFor(const std::string& target);

// The page image and sprite sheet the set-up puts in the bundle: a 64 x 64 RGBA PNG and a format-2 sheet
// of its four quadrants "q0".."q3".
std::string seedPagePng();
std::string seedSpriteSheet();

}  // namespace tessera::fuzz
