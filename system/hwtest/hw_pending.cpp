// Hardware test screens not built yet: each says so.
#include "gui/entry/not_available.h"
#include "system/hwtest/hw_tests.h"

namespace hwtest {

// Answers each opener defined here with a ShowNotAvailable notice instead of a test screen. The
// clock and touch openers are identified by their own Missing value; the others share
// Missing::hwtestDlg and are told apart by a title. Arguments are ignored, so RunMediaTest gives
// the same notice for either medium.
void RunDrawerTest(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "DRAWER"); }
void RunRtcSet(QWidget*) { ShowNotAvailable(Missing::RtcSetDlg); }
void RunRamTest(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "RAM"); }
void RunPrinterTest(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "PRINTER"); }
void RunCardReaderTest(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "MSR"); }
void RunDallasTest(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "DALLAS KEY"); }
void RunVersion(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "VERSION"); }
void RunPingTest(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "NETWORK PING TEST"); }
void RunMediaTest(QWidget*, int) { ShowNotAvailable(Missing::hwtestDlg, "SD/USB TEST"); }
void RunTouchTest(QWidget*) { ShowNotAvailable(Missing::TouchTestDlg); }
void RunAppUpdate(QWidget*) { ShowNotAvailable(Missing::hwtestDlg, "APPLICATION UPDATE"); }

}  // namespace hwtest
