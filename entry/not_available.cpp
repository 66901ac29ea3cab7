/*
 * Shows a caption with NOT AVAILABLE under it in a modal box and waits until it closes.
 */
#include "entry/not_available.h"

#include <QString>

#include "entry/dialog_services.h"
#include "entry/message_box.h"

void ShowNotAvailable(const char* caption) {
  ConfirmDlg box(MainWidget());
  box.setTitle(QStringLiteral("NOTIFICATION"));
  box.setContent(QString::fromLatin1(caption) + QStringLiteral("\nNOT AVAILABLE"));
  box.exec();
}
