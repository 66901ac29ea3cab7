/*
 * Holds state the dialogs share and the table of services they call. Services() fills that table
 * from the device layer's reader functions on first use, and owners then change it in place. The
 * dialog-open flag lives in the system flag byte of pxData, while the main window is reached
 * through a look-up function that stays null until installed.
 */
#include "entry/dialog_services.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

#include "devices/card_reader.h"
#include "store/record_files.h"
#include "store/sysvars.h"

uint8_t xComRgv[2] = {};

namespace {

// showRegNotify and copyPlu stay empty here, so a caller must test them first: calling an empty
// std::function throws.
DialogServices Defaults() {
  DialogServices s;
  s.mcr2Init = mcr2Init;
  s.mcr3Init = mcr3Init;
  s.getMcr2Data = getMcr2Data;
  s.getMcr3Data = getMcr3Data;
  s.getDallasData = getDallasData;
  s.getDallasStruct = getDallasStruct;
  s.dallasInit = dallasInit;
  return s;
}

}  // namespace

DialogServices& Services() {
  static DialogServices services = Defaults();
  return services;
}

// Assigns into the same object, so references taken from Services() stay valid, but every
// installed service is dropped.
void ResetServices() { Services() = Defaults(); }

// Without a mapped programmed-data block (no SRAM yet) there is no flag.
bool DialogOpenFlag() { return pxData != nullptr && (pxData[sysvar::kSysFlags] & kDialogOpenBit); }

void SetDialogOpenFlag(bool open) {
  if (pxData == nullptr) return;
  if (open) pxData[sysvar::kSysFlags] |= kDialogOpenBit;
  else pxData[sysvar::kSysFlags] &= uint8_t(~kDialogOpenBit);
}

void Fill(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QFrame* MakeBoxFrame(QWidget* dialog, const char* name, int width, int height) {
  auto* frame = new QFrame(dialog);
  frame->setObjectName(name);
  frame->setGeometry(0, 0, width, height);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  frame->setLineWidth(2);
  return frame;
}

QLabel* MakeBoxTitle(QFrame* frame, const char* name, int x, int y, int width, int height) {
  auto* title = new QLabel(frame);
  title->setObjectName(name);
  title->setGeometry(x, y, width, height);
  QPalette colours = title->palette();
  colours.setColor(QPalette::WindowText, QColor(255, 255, 255));
  colours.setColor(QPalette::Window, QColor(0, 0, 127));
  title->setPalette(colours);
  // Without this the label would not paint its Window colour.
  title->setAutoFillBackground(true);
  title->setLineWidth(0);
  title->setMargin(2);
  return title;
}

namespace {
MainWidgetLookup g_mainWidget = nullptr;
}  // namespace

void SetMainWidgetLookup(MainWidgetLookup lookup) { g_mainWidget = lookup; }

QWidget* MainWidget() { return g_mainWidget ? g_mainWidget() : nullptr; }
