// DOS wildcards and the name conventions the utilities share.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// True when `name` matches the DOS `pattern` with '*' and '?', case-insensitively. "*.*" matches
// every name, with or without a dot; "*" alone too. The extension is what follows the last dot:
// "*.TXT" matches "a.b.txt"; "*." matches names without an extension.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// True when two names are the same but for case (ASCII letters, and the accented CP437 letters
// that have an upper-case partner). This is how names are compared against the host.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// True when the text holds '*' or '?'.
bool hasWildcards(std::string_view text);

// `name` with `extension` (such as ".ZIP") added when its last path component has no dot.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

// The last component of a DOS path (after the last '\', '/' or drive colon).
std::string_view baseName(std::string_view dos_path);

// `text` in upper case, ASCII letters only (CP437 letters above 127 are left alone).
std::string upperCase(std::string_view text);

// CP437 `text` in upper case as DOS names are: ASCII letters and the accented CP437 letters
// that have an upper-case partner (the rule equalsIgnoringCase compares by).
std::string foldedName(std::string_view text);

// True when a name (with or without an extension) is one of DOS's devices: NUL, CON, PRN, AUX,
// COM1 to COM4, LPT1 to LPT3. No file can be made under such a name.
bool isDeviceName(std::string_view name);

}  // namespace dos
