#pragma once

#include <string>
#include <vector>

#include "dialogue/window_operations.h"

namespace quelbrin {

// A window whose input field holds what the dialogue last set, and which
// records every call as one text, in order: "input:…", "focus", "prompt:…",
// "title:…", "line:…", "beep", "message:…".
class RecordingWindow final : public WindowOperations {
 public:
  std::string input;
  std::vector<std::string> calls;

  void SetInput(const std::string& text) override {
    input = text;
    calls.push_back("input:" + text);
  }
  void FocusInput() override { calls.push_back("focus"); }
  void SetPrompt(const std::string& text) override { calls.push_back("prompt:" + text); }
  void SetTitle(const std::string& text) override { calls.push_back("title:" + text); }
  void AppendLine(const std::string& text) override { calls.push_back("line:" + text); }
  void Beep() override { calls.push_back("beep"); }
  void ShowMessage(const std::string& text) override { calls.push_back("message:" + text); }
};

}  // namespace quelbrin
