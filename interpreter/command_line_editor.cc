#include "command_line_editor.h"

namespace cmd {

void CommandHistory::add(const std::string& line) {
  if (line.empty() || (!lines_.empty() && lines_.back() == line)) return;
  lines_.push_back(line);
}

const std::string& CommandHistory::last() const {
  static const std::string kNone;
  return lines_.empty() ? kNone : lines_.back();
}

CommandLineEditor::CommandLineEditor(const CommandHistory& history)
    : history_(history), recalled_(history.lines().size()) {}

void CommandLineEditor::put(char c) {
  if (overwrite_ && cursor_ < text_.size()) {
    text_[cursor_++] = c;
    return;
  }
  if (text_.size() >= kMaxLength) {
    refused_ = true;
    return;
  }
  text_.insert(cursor_++, 1, c);
}

void CommandLineEditor::replaceText(const std::string& text) {
  text_ = text.substr(0, kMaxLength);
  cursor_ = text_.size();
}

void CommandLineEditor::recall(int step) {
  const std::vector<std::string>& lines = history_.lines();
  if (lines.empty()) return;
  if (step < 0) {
    if (recalled_ > 0) --recalled_;  // the oldest line stays
  } else if (recalled_ < lines.size()) {
    ++recalled_;
  }
  replaceText(recalled_ < lines.size() ? lines[recalled_] : std::string());
}

bool CommandLineEditor::press(dos::Key key) {
  refused_ = false;
  const std::string& model = history_.last();
  if (key.extended) {
    switch (key.code) {
      case dos::scan::kLeft:
        if (cursor_ > 0) --cursor_;
        break;
      case dos::scan::kRight:
        // At the end of the line, Right copies the next character of the last line, as F1.
        if (cursor_ < text_.size()) {
          ++cursor_;
        } else if (cursor_ < model.size()) {
          put(model[cursor_]);
        }
        break;
      case dos::scan::kCtrlLeft:
        // DOSKEY's word moves: to the start of this word or the one before.
        while (cursor_ > 0 && text_[cursor_ - 1] == ' ') --cursor_;
        while (cursor_ > 0 && text_[cursor_ - 1] != ' ') --cursor_;
        break;
      case dos::scan::kCtrlRight:
        // To the start of the next word (or the end).
        while (cursor_ < text_.size() && text_[cursor_] != ' ') ++cursor_;
        while (cursor_ < text_.size() && text_[cursor_] == ' ') ++cursor_;
        break;
      case dos::scan::kHome:
        cursor_ = 0;
        break;
      case dos::scan::kEnd:
        cursor_ = text_.size();
        break;
      case dos::scan::kDel:
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
        break;
      case dos::scan::kIns:
        overwrite_ = !overwrite_;
        break;
      case dos::scan::kF1:
        if (cursor_ < model.size()) put(model[cursor_]);
        break;
      case dos::scan::kF3:
        // The rest of the last line, from where the cursor stands.
        while (cursor_ < model.size() && !refused_) put(model[cursor_]);
        refused_ = false;
        break;
      case dos::scan::kUp:
        recall(-1);
        break;
      case dos::scan::kDown:
        recall(+1);
        break;
      default:
        break;
    }
    return false;
  }
  switch (key.code) {
    case dos::ascii::kEnter:
      return true;
    case dos::ascii::kEsc:
      text_.clear();
      cursor_ = 0;
      recalled_ = history_.lines().size();
      return false;
    case dos::ascii::kBackspace:
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      return false;
    default:
      // Control characters are no text: they would act on the terminal when echoed.
      if (key.code >= 0x20 && key.code != 0x7f) put(static_cast<char>(key.code));
      return false;
  }
}

}  // namespace cmd
