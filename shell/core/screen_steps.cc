#include "core/screen_steps.h"

#include <array>
#include <variant>

#include "core/boxes.h"
#include "core/command_end.h"
#include "dos/current_drive.h"
#include "platform/line_editor.h"

namespace tf {
namespace {

// The prompt box: double lines 56 columns apart from column 11, with the answer row shaded; each
// row starts with the ten blanks before it.
constexpr int kPromptBoxInner = 56;
const std::array<std::string, 5> kPromptBox = {
    std::string(10, ' ') + boxes::topEdge(boxes::kDouble, kPromptBoxInner),
    std::string(10, ' ') + boxes::sideRow(boxes::kDouble, kPromptBoxInner),
    std::string(10, ' ') + boxes::sideRow(boxes::kDouble, kPromptBoxInner, "", boxes::kLightShade),
    std::string(10, ' ') + boxes::sideRow(boxes::kDouble, kPromptBoxInner),
    std::string(10, ' ') + boxes::bottomEdge(boxes::kDouble, kPromptBoxInner),
};

constexpr int kPromptBoxRow = 17;
constexpr int kQuestionRow = 18;
constexpr int kAnswerRow = 19;
constexpr int kAnswerColumn = 12;
constexpr int kStatusRow = 23;
constexpr int kPauseColumn = 29;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void normalVideo(Context& ctx) { ctx.screen.setAttribute(video::kNormal); }
void reverseVideo(Context& ctx) { ctx.screen.setAttribute(video::kReverse); }

void drawPromptBox(Context& ctx) {
  ctx.screen.moveTo(kPromptBoxRow, 1);
  for (const std::string& line : kPromptBox) ctx.screen.writeLine(line);
}

// The rules of BASIC's INPUT for one text variable, kept because every command's answers
// (paths with blanks among them) depend on them.
std::optional<std::string> parseAnswer(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && isBlankOrTab(line[start])) ++start;
  std::string answer;
  size_t rest;
  if (start < line.size() && line[start] == '"') {
    size_t close = line.find('"', start + 1);
    answer =
        std::string(line.substr(start + 1, close == line.npos ? line.npos : close - start - 1));
    rest = close == line.npos ? line.size() : close + 1;
  } else {
    size_t comma = line.find(',', start);
    rest = comma == line.npos ? line.size() : comma;
    answer = std::string(line.substr(start, rest - start));
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
  }
  for (size_t i = rest; i < line.size(); ++i) {
    if (line[i] != ' ') return std::nullopt;
  }
  return answer;
}

std::string readAnswer(Context& ctx, std::string_view answer_prompt) {
  for (;;) {
    ctx.screen.write(answer_prompt);
    std::string line = readLine(ctx.screen, ctx.keyboard);
    if (auto answer = parseAnswer(line)) return *answer;
    ctx.screen.lineEnd();
    ctx.screen.writeLine("Redo from start");
  }
}

std::string askQuestion(Context& ctx, std::string_view question, int column,
                        std::string_view answer_prompt) {
  drawPromptBox(ctx);
  ctx.screen.moveTo(kQuestionRow, column);
  ctx.screen.writeLine(question);
  ctx.screen.moveTo(kAnswerRow, kAnswerColumn);
  return readAnswer(ctx, answer_prompt);
}

Key askForKey(Context& ctx, std::string_view question, int column) {
  return askForKey(ctx, question, column, "==> ");
}

Key askForKey(Context& ctx, std::string_view question, int column, std::string_view answer_prompt,
              bool line_end) {
  drawPromptBox(ctx);
  ctx.screen.moveTo(kQuestionRow, column);
  ctx.screen.writeLine(question);
  ctx.screen.moveTo(kAnswerRow, kAnswerColumn);
  ctx.screen.write(answer_prompt);
  if (line_end) ctx.screen.lineEnd();
  return ctx.keyboard.waitKey();
}

void waitForAnyKey(Context& ctx) {
  for (;;) {
    const Input input = ctx.keyboard.waitInput();
    const auto* mouse = std::get_if<MouseEvent>(&input);
    if (mouse == nullptr || mouse->kind == MouseEvent::Kind::kPress) return;
  }
}

void keyWaitReturn(Context& ctx) {
  ctx.screen.moveTo(kStatusRow, kPauseColumn);
  reverseVideo(ctx);
  ctx.screen.write("Press any key to continue");
  normalVideo(ctx);
  waitForAnyKey(ctx);
  throw BackToMainMenu{};
}

void directReturn() { throw BackToMainMenu{}; }

void keyPause(Context& ctx, std::string_view text) {
  ctx.screen.moveTo(kStatusRow, kPauseColumn);
  normalVideo(ctx);
  ctx.screen.write(text);
  waitForAnyKey(ctx);
}

void highlightedKeyPause(Context& ctx, int row, std::string_view text) {
  ctx.screen.moveTo(row, kPauseColumn);
  reverseVideo(ctx);
  ctx.screen.write(text);
  normalVideo(ctx);
  waitForAnyKey(ctx);
}

void reverseVideoLine(Context& ctx, std::string_view text) {
  reverseVideo(ctx);
  ctx.screen.writeLine(text);
  normalVideo(ctx);
}

void timedPause(Context& ctx, int seconds) {
  ctx.keyboard.waitForKeyFor(std::chrono::seconds(seconds));
}

CurrentPath currentPath(Context& ctx) {
  int16_t letter_code = 0;
  CurrentDrive(ctx.dos, letter_code);
  CurrentPath path;
  path.drive = std::string(1, static_cast<char>(letter_code)) + ":";
  std::string buffer(64, ' ');
  int16_t length = 0;
  CurrentDirectory(ctx.dos, path.drive, buffer, length);
  // The current drive always has a current directory; a failure would only mean the root.
  size_t shown = length > 0 ? static_cast<size_t>(length) : 0;
  path.directory = "\\" + buffer.substr(0, shown);
  path.path = path.drive + path.directory;
  return path;
}

void trapped(int dos_error) {
  if (dos_error != 0) throw TrappedFailure{dos_error};
}

}  // namespace tf
