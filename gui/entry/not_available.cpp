/*
 * Maps each unbuilt screen to a caption and shows it in a modal notice; the public
 * ShowNotAvailable picks the text and the local overload shows the box.
 */
#include "gui/entry/not_available.h"

#include <QFrame>
#include <cstddef>
#include <iterator>

#include "gui/entry/dialog_services.h"
#include "gui/entry/message_box.h"

namespace {

struct MissingEntry {
  Missing screen;
  const char* caption;
};

// One line per screen still to build, in the order of the enum.
constexpr MissingEntry kMissing[] = {
    {Missing::hwtestDlg, "SELF TEST"},
    {Missing::MemClearDlg, "MEMORY CLEAR"},
    {Missing::S_KeyRelocationDlg, "SCREEN DESIGNER"},
    {Missing::S_KeyboardPgmDlg, "REAL KEY PROGRAM"},
    {Missing::S_SystemOptDlg, "SYSTEM OPTIONS"},
    {Missing::SramBackupMedia, "SRAM BACKUP"},
    {Missing::S_FtpClientDlg, "SRAM BACKUP FTP"},
    {Missing::MakeMenu, "MAKE MENU"},
    {Missing::RtcSetDlg, "SET DATE AND TIME"},
    {Missing::TouchTestDlg, "TOUCH TEST"},
};

// Evaluated at compile time: MissingCaption uses the enum value as the index, so MakeMenu, value
// 7, must stand at index 7, and the table must have kCount entries.
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < std::size(kMissing); ++i)
    if (int(kMissing[i].screen) != int(i)) return false;
  return std::size(kMissing) == size_t(Missing::kCount);
}
static_assert(InEnumOrder(), "one caption per missing screen, in the order of the enum");

void ShowNotAvailable(const QString& what) {
  ConfirmDlg box(MainWidget());
  box.setTitle(QStringLiteral("NOTIFICATION"));
  box.setContent(what + QStringLiteral("\nNOT AVAILABLE YET"));
  box.exec();
}

}  // namespace

// The index is not checked, so the value must be below kCount.
const char* MissingCaption(Missing screen) { return kMissing[size_t(screen)].caption; }

void ShowNotAvailable(Missing screen, const char* caption) {
  ShowNotAvailable(QString::fromLatin1(caption != nullptr ? caption : MissingCaption(screen)));
}
