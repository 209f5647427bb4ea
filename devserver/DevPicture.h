#pragma once
// DevPicture: the pictures the scripted image model "draws": a PNG of a seaside at sunset whose colours
// follow the description, at a size that stands for the one asked. Written by hand (palette colours,
// stored deflate blocks), without an image library, so the devserver links nothing more.
#include <string>
#include <utility>

namespace devserver::DevPicture {

// A PNG of `width` × `height` pixels (each at least 1) coloured after `description`.
std::string png(int width, int height, const std::string& description);
// The pixels drawn for a size asked ("1024x1024", "1536x1024", "1024x1536", "auto"…): half of it,
// 512 × 512 for "auto" and anything unreadable.
std::pair<int, int> drawnSize(const std::string& asked);

} // namespace devserver::DevPicture
