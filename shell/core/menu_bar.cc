#include "core/menu_bar.h"

#include <algorithm>
#include <string>

#include "core/boxes.h"
#include "core/screen_steps.h"

namespace tf {
namespace {

constexpr int kBarWidth = 78;    // between the two corners of the frame
constexpr int kFirstBoxRow = 4;  // the top edge of a pull-down box
constexpr int kMethodRow = 22;
constexpr int kPathRow = 23;
constexpr int kDescriptionRow = 25;

constexpr std::string_view kMethodLabel = "Current Method to Compress files  ==> ";
constexpr std::string_view kPathLabel = "Logged Drive and Sub Directory is ==> ";
// The path may use rows 23 and 24; a longer one would scroll the screen, so its middle is cut.
constexpr size_t kLongestShownPath = 2 * Screen::kCols - kPathLabel.size();

using Kind = MenuAction::Kind;

class Painter {
 public:
  Painter(Context& ctx, const MenuState& state, std::string_view method)
      : ctx_(ctx), state_(state), method_(method) {}

  void writeAt(int row, int col, std::string_view text) {
    ctx_.screen.moveTo(row, col);
    ctx_.screen.write(text);
  }

  void frame(std::string_view title) {
    normalVideo(ctx_);
    for (int row = 1; row <= Screen::kRows; ++row) {
      writeAt(row, 1, std::string(Screen::kCols, ' '));
    }
    reverseVideo(ctx_);
    writeAt(1, 1, boxes::topEdgeWithTitle(boxes::kSingle, kBarWidth, title));
    writeAt(2, 1, boxes::sideRow(boxes::kSingle, kBarWidth));
    ctx_.screen.moveTo(2, 2);
    for (int m = 1; m <= state_.menuCount(); ++m) ctx_.screen.write(state_.title(m));
    writeAt(3, 1, boxes::bottomEdge(boxes::kSingle, kBarWidth));
    normalVideo(ctx_);
  }

  // The box of `menu` blanked, in normal video.
  void erase(int menu) {
    const int count = state_.itemCount(menu);
    if (count == 0) return;
    const int left = state_.boxColumn(menu) - 1;
    for (int row = kFirstBoxRow; row <= kFirstBoxRow + count + 1; ++row) {
      writeAt(row, left, std::string(state_.boxWidth(menu) + 6, ' '));
    }
  }

  // The box of the current menu, its top edge open under the title.
  void box() {
    const int menu = state_.current();
    const int count = state_.itemCount(menu);
    if (count == 0) return;
    const int column = state_.boxColumn(menu);
    const int inner = state_.boxWidth(menu) + 4;
    normalVideo(ctx_);
    writeAt(kFirstBoxRow, column - 1,
            boxes::topEdgeOpenAbove(boxes::kSingle, inner, state_.titleColumn(menu) - column,
                                    static_cast<int>(state_.title(menu).size())));
    for (int k = 1; k <= count; ++k) {
      writeAt(kFirstBoxRow + k, column - 1,
              boxes::sideRow(boxes::kSingle, inner, state_.numbered(menu, k)));
    }
    writeAt(kFirstBoxRow + count + 1, column - 1, boxes::bottomEdge(boxes::kSingle, inner));
  }

  // Only the number, ". " and the item are highlighted, not the blanks up to the box's edge.
  void highlight() {
    const int menu = state_.current();
    if (state_.itemCount(menu) == 0) return;
    const int column = state_.boxColumn(menu);
    normalVideo(ctx_);
    writeAt(kFirstBoxRow + state_.highlightedBefore(), column,
            state_.numbered(menu, state_.highlightedBefore()));
    reverseVideo(ctx_);
    writeAt(kFirstBoxRow + state_.highlighted(), column,
            state_.numbered(menu, state_.highlighted()));
    statusLines();
  }

  void statusLines() {
    normalVideo(ctx_);
    writeAt(kMethodRow, 1, kMethodLabel);
    reverseVideo(ctx_);
    ctx_.screen.writeLine(method_);
    normalVideo(ctx_);
    writeAt(kPathRow, 1, kPathLabel);
    reverseVideo(ctx_);
    ctx_.screen.write(shownPath());
    normalVideo(ctx_);
  }

  // The current title stands out as light text on black within the reverse-video bar; the
  // description, centred, fills row 25 (column 80 is left as it was when its length is odd).
  void titleAndDescription() {
    reverseVideo(ctx_);
    writeAt(2, state_.titleColumn(state_.previous()), state_.title(state_.previous()));
    normalVideo(ctx_);
    writeAt(2, state_.titleColumn(state_.current()), state_.title(state_.current()));
    std::string_view description = state_.description(state_.current()).substr(0, Screen::kCols);
    const std::string margin((Screen::kCols - description.size()) / 2, ' ');
    reverseVideo(ctx_);
    writeAt(kDescriptionRow, 1, margin + std::string(description) + margin);
    normalVideo(ctx_);
  }

 private:
  std::string shownPath() {
    std::string path = currentPath(ctx_).path;
    if (path.size() <= kLongestShownPath) return path;
    std::string head = path.substr(0, 3) + "...";
    return head + path.substr(path.size() - (kLongestShownPath - head.size()));
  }

  Context& ctx_;
  const MenuState& state_;
  std::string_view method_;
};

}  // namespace

void drawMenuBar(Context& ctx, const MenuState& state, std::optional<MenuAction> last,
                 std::string_view title, std::string_view method_name) {
  Painter paint(ctx, state, method_name);
  const Kind kind = last ? last->kind : Kind::kMenuMoved;
  if (!last) paint.frame(title);
  if (kind == Kind::kMenuMoved) {
    if (last) paint.erase(state.previous());
    paint.box();
  }
  const bool highlight_moved = kind == Kind::kMenuMoved || kind == Kind::kItemMoved ||
                               (kind == Kind::kChosen && last->by_digit);
  if (highlight_moved) paint.highlight();
  if (kind == Kind::kMenuMoved || kind == Kind::kItemMoved) paint.titleAndDescription();
}

int menuBar(Context& ctx, const MenuTable& table, std::string_view title,
            std::string_view method_name) {
  MenuState state(table);
  drawMenuBar(ctx, state, std::nullopt, title, method_name);
  ctx.screen.setCursorVisible(false);
  for (;;) {
    const MenuAction action = state.handle(ctx.keyboard.waitInput());
    drawMenuBar(ctx, state, action, title, method_name);
    if (action.kind == Kind::kChosen || action.kind == Kind::kEscape) {
      ctx.screen.setCursorVisible(true);
      return action.code;
    }
  }
}

}  // namespace tf
