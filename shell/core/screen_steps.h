// The shared screen steps every command is built from: colours, the prompt box, questions,
// key pauses, the two ways back to the Main Menu, and the current path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"

namespace tf {

void normalVideo(Context& ctx);
void reverseVideo(Context& ctx);

// Rows 17 to 21: the double-lined box with its shaded answer row; cursor left at row 22, col 1.
void drawPromptBox(Context& ctx);

// The answer rules on one typed line: leading blanks and tabs skipped; a leading double quote
// takes everything to the next one; else everything to the first comma, trailing blanks removed.
// nullopt when anything but blanks follows the answer ("Redo from start").
std::optional<std::string> parseAnswer(std::string_view line);

// Writes `answer_prompt` at the cursor and reads one edited line, repeating with "Redo from
// start" until the line is acceptable. Returns the answer.
std::string readAnswer(Context& ctx, std::string_view answer_prompt);

// Prompt box, the question at row 18 and `column`, the answer prompt at row 19, column 12.
std::string askQuestion(Context& ctx, std::string_view question, int column,
                        std::string_view answer_prompt);

// Prompt box, the question at row 18 and `column`, "==> " at row 19, column 12, one key.
Key askForKey(Context& ctx, std::string_view question, int column);
// The same with another answer prompt ("Y/N ==> ", " A or B ==> "), written with a line end
// when `line_end` is true.
Key askForKey(Context& ctx, std::string_view question, int column, std::string_view answer_prompt,
              bool line_end = false);

// Waits for a key that only says "go on" (its value is not used): a key, or a click of the mouse
// where the terminal reports it.
void waitForAnyKey(Context& ctx);

// "Press any key to continue" at row 23, column 29 in reverse video, one key, Main Menu.
[[noreturn]] void keyWaitReturn(Context& ctx);
// Back to the Main Menu at once.
[[noreturn]] void directReturn();

// `text` at row 23, column 29 in normal video, then one key.
void keyPause(Context& ctx, std::string_view text);
// `text` at `row`, column 29 in reverse video, normal video again, then one key.
void highlightedKeyPause(Context& ctx, int row, std::string_view text);
// `text` in reverse video with a line end, then normal video.
void reverseVideoLine(Context& ctx, std::string_view text);

// A pause of whole seconds that a key ends early; the key stays for the next key wait.
void timedPause(Context& ctx, int seconds);

struct CurrentPath {
  std::string drive;      // "C:"
  std::string directory;  // "\" or "\UTILS\UNARC"
  std::string path;       // "C:\" or "C:\UTILS\UNARC"
};
CurrentPath currentPath(Context& ctx);

// For operations the program performs itself: a non-zero DOS error unwinds to the error trap.
void trapped(int dos_error);

}  // namespace tf
