/*
 * Answers a touch on a menu button with a message box naming that button's caption. The three menu
 * handlers check their index, read the caption from the button array and pass it to one shared
 * function, which holds the caller until the box is closed.
 */
#include "gui/not_available.h"

#include <QFrame>
#include <QPushButton>

#include "devices/device_layer.h"
#include "gui/main_window.h"
#include "gui/message_box.h"
#include "gui/text_conv.h"

void ShowNotAvailable(const QString& what) {
  doTouchBuzzer();
  ConfirmDlg box(pxMainDialog);
  box.setTitle(QStringLiteral("NOTIFICATION"));
  box.setContent(what + QStringLiteral("\nNOT AVAILABLE YET"));
  box.exec();
}

namespace {

// A menu button's caption as engine text.
QString Caption(const QPushButton* button) { return fromUniString(button->text()); }

}  // namespace

// Numbers run from 1 here but from 0 in the two handlers below, so button 1 is array element 0 and
// 15 is element 14.
void zoq9000Dialog::Rp_Main_Button_clicked(int n) {
  if (n < 1 || n > 15) return;
  ShowNotAvailable(Caption(Rp_Main_Button[n - 1]));
}

void zoq9000Dialog::P_Main_ButtonGroup_clicked(int id) {
  if (id < 0 || id >= 15) return;
  ShowNotAvailable(Caption(P_Main_Btn[id]));
}

void zoq9000Dialog::S_Main_ButtonGroup_clicked(int id) {
  if (id < 0 || id >= 15) return;
  ShowNotAvailable(Caption(S_Main_Btn[id]));
}

void zoq9000Dialog::EnablePaidRecallDsp(remote_global*) { ShowNotAvailable(QStringLiteral("PAID RECEIPT RECALL")); }

void zoq9000Dialog::RegPaidClose_clicked() { RegPaidRecallFrame->hide(); }
