#include "program/plu/quick_openers.h"

#include <QString>

#include "gui/entry/dialog_services.h"
#include "gui/entry/message_box.h"

namespace quick {

namespace {

void NotAvailableYet(QWidget* parent, const char* caption) {
  ConfirmDlg box(parent != nullptr ? parent : MainWidget());
  box.setTitle(QStringLiteral("NOTIFICATION"));
  box.setContent(QString::fromLatin1(caption) + QStringLiteral("\nNOT AVAILABLE YET"));
  box.exec();
}

}  // namespace

int RunStockDialog(QWidget* parent, const uint8_t* /*code*/) {
  NotAvailableYet(parent, "PLU STOCK");
  return 0;
}

void RunMakeMenu(QWidget* parent) { NotAvailableYet(parent, "MAKE MENU"); }

}  // namespace quick
