// Hardware test screens not built yet: each says so.
#include "gui/entry/not_available.h"
#include "system/hwtest/hw_tests.h"

namespace hwtest {

void RunKeyboardTest(QWidget*, int) { ShowNotAvailable(Missing::hwtestDlg, "KEYBOARD TEST"); }

}  // namespace hwtest
