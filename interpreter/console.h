// Where COMMAND.COM writes and reads. Its text is CP437; the host's terminal, pipes and files
// carry UTF-8, so the host console converts at this one place.
#pragma once

#include <string>
#include <string_view>

#include "command_line_editor.h"
#include "doslib/cp437.h"

namespace cmd {

// CP437 text for the host: control characters and ASCII as they are, the rest as UTF-8.
using dos::cp437ToHostText;

class Console {
 public:
  virtual ~Console() = default;
  // Writes CP437 text as it is (no line end added).
  virtual void write(std::string_view text) = 0;
  // Writes raw bytes with no conversion (file contents that are already host text).
  virtual void writeRaw(std::string_view bytes) = 0;
  // Writes CP437 text with every byte as its PC glyph, control characters too: for file names,
  // which must never steer the terminal (a name holding ESC [ 7 m).
  virtual void writeGlyphs(std::string_view text) { write(text); }
  // An error message and the DOS line end, on standard error: "DEL X > OUT" leaves OUT clean.
  // Messages hold names, so every byte shows as its glyph.
  virtual void error(std::string_view text) { nameLine(text); }
  // True once since the last call when writing to standard output failed for want of room (a
  // full disk or the file size limit); a closed pipe is not a failure.
  virtual bool takeWriteFailure() { return false; }
  // Reads one line, its line end removed, in CP437 (a ^Z kept as it is). False at the end of the
  // input or when Ctrl-C interrupted the reading.
  virtual bool readLine(std::string& out) = 0;
  // Reads the command line at the interactive prompt: as readLine, but with a line editor and
  // history where the input is a terminal.
  virtual bool readCommandLine(std::string& out) { return readLine(out); }
  // Reads one key for PAUSE and the Y/N of a stopped batch job; where keys cannot be read one
  // at a time (a pipe, a file), one line. In a terminal the key ends the line on the screen,
  // shown first when `show` is set. False as readLine.
  virtual bool readKey(std::string& out, bool show) {
    (void)show;
    return readLine(out);
  }
  // Reads the answer to a question as a line; from a pipe or a file, where nobody typed it,
  // the answer and the line end are shown so that the next output starts on a line of its own.
  virtual bool readAnswer(std::string& out) { return readLine(out); }
  // The next piece of standard input as host bytes, for COPY CON: from a terminal one typed line
  // with its DOS line end, from a pipe or a file whatever one read brings (so that a large input
  // streams). False at the end of the input or on Ctrl-C.
  virtual bool readChunk(std::string& out) {
    if (!readLine(out)) return false;
    out = cp437ToHostText(out) + "\r\n";
    return true;
  }

  // `text` and the DOS line end.
  void line(std::string_view text);
  // `text` shown as glyphs (it holds names), and the DOS line end.
  void nameLine(std::string_view text);
};

// Standard output and input of the process (whatever they are redirected to at the moment).
// Control characters go out as themselves (CR LF, TAB, BEL); bytes above 127 become the UTF-8
// of their CP437 character. Input is read byte by byte so that a program started next finds the
// rest of its standard input untouched.
class HostConsole : public Console {
 public:
  void write(std::string_view text) override;
  void writeRaw(std::string_view bytes) override;
  void writeGlyphs(std::string_view text) override;
  void error(std::string_view text) override;
  bool takeWriteFailure() override;
  bool readLine(std::string& out) override;
  // At a terminal, edited (terminal_line_reader.h); else readLine.
  bool readCommandLine(std::string& out) override;
  // In a terminal: one key, without waiting for Enter (Ctrl-C still interrupts). From a pipe or
  // a file: one line, and the line end shown.
  bool readKey(std::string& out, bool show) override;
  bool readAnswer(std::string& out) override;
  bool readChunk(std::string& out) override;

 private:
  void writeOut(std::string_view bytes);
  bool write_failed_ = false;
  CommandHistory history_;
  int column_ = 0;  // where the cursor stands after what was written, for the line editor
};

// What the user typed (UTF-8) as CP437, by the rule of every DOS program (dos::hostTextToDos): a
// character CP437 lacks becomes kUnspellable rather than '?': '?' is a wildcard, and
// "DEL <such a name>" must not delete every name of that length.
inline constexpr char kUnspellable = dos::kUnspellable;
// With `keep_controls`, control characters pass as they are (a batch file's ESC sequences).
std::string typedTextToCp437(std::string_view utf8, bool keep_controls = false);

}  // namespace cmd
