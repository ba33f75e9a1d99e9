#pragma once

// Everything the terminal shows at one moment: each cell's character,
// colours and attributes, and the cursor. Two of them compare cell by cell.

#include <vterm.h>

#include <functional>
#include <string>
#include <vector>

#include "support/app_session.h"

namespace hardening {

class ShownScreen {
 public:
  static ShownScreen Of(const support::AppSession& app);

  // "" when `other` looks the same, else the first differing cells; cells
  // for which `skip`(column, row) holds are not compared.
  std::string DifferencesFrom(const ShownScreen& other,
                              const std::function<bool(int, int)>& skip = {}) const;

 private:
  std::vector<VTermScreenCell> cells_;  // row by row, 80 x 25
  int cursorColumn_ = 0, cursorRow_ = 0;
  bool cursorVisible_ = false;
};

}  // namespace hardening
