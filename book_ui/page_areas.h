#pragma once
// The shades of both book windows' templates that are the left and the right page.

namespace book_ui {

constexpr int LeftPageArea = 127;
constexpr int RightPageArea = 128;

}  // namespace book_ui
