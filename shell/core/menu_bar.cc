#include "core/menu_bar.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/screen_steps.h"

namespace tf {
namespace {

// CP437 single-line box pieces.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';

constexpr int kBarWidth = 78;    // between the two corners of the frame
constexpr int kFirstBoxRow = 4;  // the top edge of a pull-down box
constexpr int kMethodRow = 22;
constexpr int kPathRow = 23;
constexpr int kDescriptionRow = 25;

constexpr std::string_view kMethodLabel = "Current Method to Compress files  ==> ";
constexpr std::string_view kPathLabel = "Logged Drive and Sub Directory is ==> ";
// The path may use rows 23 and 24; a longer one would scroll the screen, so its middle is cut.
constexpr size_t kLongestShownPath = 2 * Screen::kCols - kPathLabel.size();

std::string repeat(char c, int count) { return std::string(std::max(count, 0), c); }

char upper(uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

class MenuBar {
 public:
  MenuBar(Context& ctx, const MenuTable& table, std::string_view method)
      : ctx_(ctx), table_(table), method_(method) {}

  int run(std::string_view title) {
    drawFrame(title);
    drawBox();
    drawTitleAndDescription();
    ctx_.screen.setCursorVisible(false);
    std::optional<int> code;
    while (!code) code = handle(ctx_.keyboard.waitKey());
    ctx_.screen.setCursorVisible(true);
    return *code;
  }

 private:
  std::string_view title(int menu) const { return table_[menu - 1][kTitleSlot]; }
  std::string_view item(int k) const { return table_[current_ - 1][k]; }
  std::string numbered(int k) const { return std::to_string(k) + ". " + std::string(item(k)); }

  int titleColumn(int menu) const {
    int column = 2;
    for (int m = 1; m < menu; ++m) column += static_cast<int>(title(m).size());
    return column;
  }

  void writeAt(int row, int col, std::string_view text) {
    ctx_.screen.moveTo(row, col);
    ctx_.screen.write(text);
  }

  void drawFrame(std::string_view bar_title) {
    normalVideo(ctx_);
    for (int row = 1; row <= Screen::kRows; ++row) writeAt(row, 1, repeat(' ', Screen::kCols));
    countMenus();
    reverseVideo(ctx_);
    bar_title = bar_title.substr(0, kBarWidth);
    int spare = kBarWidth - static_cast<int>(bar_title.size());
    int p = spare / 2, e = spare % 2;
    writeAt(1, 1,
            kTopLeft + repeat(kHorizontal, p) + std::string(bar_title) +
                repeat(kHorizontal, e + p) + kTopRight);
    writeAt(2, 1, kVertical + repeat(' ', kBarWidth) + kVertical);
    ctx_.screen.moveTo(2, 2);
    for (int m = 1; m <= menu_count_; ++m) ctx_.screen.write(title(m));
    writeAt(3, 1, kBottomLeft + repeat(kHorizontal, kBarWidth) + kBottomRight);
    normalVideo(ctx_);
  }

  // The menus end at the first empty title; each one's hot key is the first letter of its title.
  void countMenus() {
    menu_count_ = 0;
    while (menu_count_ < kMenuSlots && !title(menu_count_ + 1).empty()) {
      std::string_view t = title(menu_count_ + 1);
      size_t first = t.find_first_not_of(' ');
      hot_keys_[menu_count_] = first == t.npos ? '\0' : upper(static_cast<uint8_t>(t[first]));
      ++menu_count_;
    }
  }

  void drawBox() {
    eraseBox();
    scanItems();
    if (item_count_ == 0) return;
    int column = titleColumn(current_);
    box_column_ = column + box_width_ > kBarWidth ? 76 - box_width_ : column - 5;
    box_column_ = std::max(box_column_, 2);
    drawBoxEdges(column);
    for (int k = 1; k <= item_count_; ++k) {
      writeAt(
          kFirstBoxRow + k, box_column_ - 1,
          kVertical + numbered(k) + repeat(' ', box_width_ - int(item(k).size()) + 1) + kVertical);
    }
    drawHighlight();
  }

  void eraseBox() {
    for (int row = kFirstBoxRow; row <= item_count_ + 5; ++row) {
      writeAt(row, box_column_ - 1, repeat(' ', box_width_ + 6));
    }
  }

  void scanItems() {
    item_count_ = 0;
    box_width_ = 0;
    while (item_count_ < kLastItemSlot && !item(item_count_ + 1).empty()) {
      ++item_count_;
      box_width_ = std::max(box_width_, static_cast<int>(item(item_count_).size()));
    }
  }

  // The top edge opens under the title: "┘", blanks as wide as the title's inside, "└".
  void drawBoxEdges(int column) {
    int right = box_column_ + box_width_ + 4;
    int title_length = static_cast<int>(title(current_).size());
    std::string top = kTopLeft + repeat(kHorizontal, column - box_column_) + kBottomRight +
                      repeat(' ', title_length - 2) + kBottomLeft;
    int filled = box_column_ - 1 + static_cast<int>(top.size());
    writeAt(kFirstBoxRow, box_column_ - 1, top + repeat(kHorizontal, right - filled) + kTopRight);
    writeAt(kFirstBoxRow + item_count_ + 1, box_column_ - 1,
            kBottomLeft + repeat(kHorizontal, box_width_ + 4) + kBottomRight);
  }

  void drawHighlight() {
    if (item_count_ == 0) return;
    if (current_item_ > item_count_) current_item_ = 1;
    if (current_item_ < 1) current_item_ = item_count_;
    normalVideo(ctx_);
    writeAt(kFirstBoxRow + highlighted_, box_column_, numbered(highlighted_));
    reverseVideo(ctx_);
    writeAt(kFirstBoxRow + current_item_, box_column_, numbered(current_item_));
    highlighted_ = current_item_;
    drawStatusLines();
  }

  void drawStatusLines() {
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

  std::string shownPath() {
    std::string path = currentPath(ctx_).path;
    if (path.size() <= kLongestShownPath) return path;
    std::string head = path.substr(0, 3) + "...";
    return head + path.substr(path.size() - (kLongestShownPath - head.size()));
  }

  void drawTitleAndDescription() {
    reverseVideo(ctx_);
    writeAt(2, titleColumn(previous_), title(previous_));
    normalVideo(ctx_);
    writeAt(2, titleColumn(current_), title(current_));
    std::string_view description = table_[current_ - 1][kDescriptionSlot].substr(0, Screen::kCols);
    int q = (Screen::kCols - static_cast<int>(description.size())) / 2;
    reverseVideo(ctx_);
    writeAt(kDescriptionRow, 1, repeat(' ', q) + std::string(description) + repeat(' ', q));
    normalVideo(ctx_);
  }

  void goToMenu(int menu, int search_position) {
    previous_ = current_;
    current_ = menu;
    search_ = search_position;
    current_item_ = highlighted_ = 1;
    drawBox();
    drawTitleAndDescription();
  }

  void moveItem(int step) {
    current_item_ += step;
    drawHighlight();
    drawTitleAndDescription();
  }

  int selection() const { return (current_ - 1) * 10 + highlighted_; }

  std::optional<int> handle(Key key) {
    if (key.extended) {
      handleArrow(key.code);
      return std::nullopt;
    }
    char c = upper(key.code);
    if (c == ascii::kEsc) return kEscapeCode;
    if (c == ascii::kEnter) return selection();
    if (c >= '1' && c <= '9' && c - '0' <= item_count_) {
      current_item_ = c - '0';
      drawHighlight();
      return selection();
    }
    handleHotKey(c);
    return std::nullopt;
  }

  void handleArrow(uint8_t code) {
    if (menu_count_ == 0) return;
    if (code == scan::kRight) {
      int next = current_ % menu_count_ + 1;
      goToMenu(next, next - 1);
    } else if (code == scan::kLeft) {
      int next = current_ == 1 ? menu_count_ : current_ - 1;
      goToMenu(next, next - 1);
    } else if (code == scan::kDown) {
      moveItem(1);
    } else if (code == scan::kUp) {
      moveItem(-1);
    }
  }

  // From the menu after the search position to the last, then from the first: a letter that
  // several titles share steps through them.
  void handleHotKey(char c) {
    if (c == '\0') return;
    for (int m = search_ + 1; search_ > 0 && m <= menu_count_; ++m) {
      if (hot_keys_[m - 1] == c) return goToMenu(m, m);
    }
    for (int m = 1; m <= menu_count_; ++m) {
      if (hot_keys_[m - 1] == c) return goToMenu(m, m);
    }
  }

  Context& ctx_;
  const MenuTable& table_;
  std::string_view method_;
  int menu_count_ = 0;
  std::array<char, kMenuSlots> hot_keys_{};
  int current_ = 1;
  int previous_ = 1;
  int item_count_ = 0;
  int current_item_ = 1;
  int highlighted_ = 1;
  int box_column_ = 2;
  int box_width_ = 0;
  int search_ = 0;
};

}  // namespace

int menuBar(Context& ctx, const MenuTable& table, std::string_view title,
            std::string_view method_name) {
  MenuBar bar(ctx, table, method_name);
  return bar.run(title);
}

}  // namespace tf
