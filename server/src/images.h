#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace topout::server::images {

// The file extension ("png", "jpg", "gif", "bmp") of a picture recognised by
// its leading bytes, or nothing when the bytes are not one of these formats.
std::optional<std::string> sniffType(std::string_view bytes);

// Content type for a stored file name by its extension.
std::string contentTypeFor(std::string_view fileName);

// A small RGBA PNG: a filled disc of colour rgb with a ring, on a transparent
// ground; greyed when disabled. Used for the built-in badges and milestone pictures.
std::string makeEmblemPng(int size, uint32_t rgb, bool disabled = false);

} // namespace topout::server::images
