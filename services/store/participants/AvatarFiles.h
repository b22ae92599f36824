#pragma once

// Helpers of the participant picture cache: the cache file's name, the folder's name and whether
// a downloaded file is a picture at all.

#include <string>

namespace AvatarFiles {

// Lower-case hexadecimal MD5 digest of the bytes.
[[nodiscard]] std::string Md5Hex(const std::string& bytes);

// A folder name made from a service text: letters, digits, "-", "_" and "@" are kept, anything
// else (separators, dots, spaces, non-ASCII) becomes "_". When something had to be replaced a
// short digest of the whole text is added, so two different texts never share a folder. Never
// empty ("avatars" for an empty text), never "." or "..", never a path.
[[nodiscard]] std::string SafeFolderName(const std::string& text);

// The file exists and its header gives a PNG, GIF, BMP or JPEG picture whose width and height
// are both non-zero.
[[nodiscard]] bool HasPictureSize(const std::string& path);

} // namespace AvatarFiles
