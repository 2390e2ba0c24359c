// DOS wildcards and the name conventions the utilities share.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// True when `name` matches the DOS `pattern` with '*' and '?', case-insensitively. "*.*" matches
// every name, with or without a dot; "*" alone too. The extension is what follows the last dot:
// "*.TXT" matches "a.b.txt"; "*." matches names without an extension.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// True when the text holds '*' or '?'.
bool hasWildcards(std::string_view text);

// `name` with `extension` (such as ".ZIP") added when its last path component has no dot.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

// The last component of a DOS path (after the last '\', '/' or drive colon).
std::string_view baseName(std::string_view dos_path);

// `text` in upper case, ASCII letters only (CP437 letters above 127 are left alone).
std::string upperCase(std::string_view text);

}  // namespace dos
