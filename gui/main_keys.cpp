// Touch keys of the registration page: drawing the active function list,
// turning a touch into the key the engine serves, opening function lists,
// locking the paid-out and received-on-account keys, and the stock labels.
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/card_reader.h"
#include "devices/device_layer.h"
#include "engine/register/dispatch.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/key_input.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/stock_lookup.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/key_picture.h"
#include "entry/text_conv.h"
#include "gui/main_window.h"
#include "platform/data_root.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/key_event.h"
#include "store/nlu.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kKeyFontPoints[4] = {10, 12, 14, 18};
constexpr int kKeyWidth = 102, kKeyHeight = 78, kWideKey = 205, kTallKey = 157;
constexpr int kFixedFontPoints = 14;
constexpr int kFixedColour = 12;
constexpr int kFuncListKey = 243;  // FUNC.LIST#
constexpr int kSignOnFirst = -17;  // "ENTER EMPLOYEE CODE"
constexpr uint8_t kEvDigitsKeyed = 0x02;
constexpr uint8_t kHandheldOrder = 0x01;  // context flag: a handheld order is replayed

bool IsPaidOutOrRecdAcct(unsigned code) { return (code >= 151 && code <= 155) || (code >= 201 && code <= 205); }

// The active touch-key copy in the programmed data; false before the SRAM is mapped.
bool ActiveList(func_list* list) {
  if (pxData == nullptr) return false;
  std::memcpy(list, pxData + sysvar::kActiveFuncList, sizeof *list);
  return true;
}

// Nothing is drawn for the handheld-order replay or while the table map drives the engine.
bool KeysHeld(const remote_global* ctx) { return ctx->ubNoBox || (ctx->ubFlags & kHandheldOrder); }

QColor Colour(const int (&rgb)[3]) { return QColor(rgb[0], rgb[1], rgb[2]); }

std::string Field(const char* text, size_t max) { return std::string(text, strnlen(text, max)); }

// Status group of a PLU record; false when it has none or it cannot be read.
bool StatusGroup(const price_plu_main& plu, uint8_t (&group)[stgrp::kSize]) {
  const int n = BcdByte(plu.aubStatus[0]) * 100 + BcdByte(plu.aubStatus[1]);
  return n >= 1 && GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, group) == 1;
}

// This terminal's stock of the PLU at a record of the PLU file.
bool StockOfRecord(int record, int32_t* count) {
  if (paxFileTab == nullptr) return false;
  const file_entry& file = paxFileTab[F_PLU_STK];
  uint8_t field[16];
  if (record < 0 || record >= file.max || file.size == 0 || file.size > sizeof field) return false;
  if (GetFileRec(F_PLU_STK, uint16_t(record), 1, field) != 1) return false;
  return BcdChg(FL, field, file.size, count, sizeof *count) == 0;
}

// Stock left of the PLU behind NLU record `index` - 1: `summed`, its stock
// over the terminals of the polling range (or, with "67. USE STOCK LINK PLU
// ON PLU PGM" at STOCK LINK PLU, this terminal's stock of the stock PLU it
// links to), less what the open sale holds of it. False when the key shows
// no count.
bool KeyStock(remote_global* ctx, int index, int32_t summed, int32_t* left) {
  uint8_t code[kPluCodeLen] = {};
  Nlu2Plu(ctx, code, index, keycode::kPlu, ctx->ubPriceLevel - 1);
  price_plu_main plu{};
  int position = 0;
  const int record = SrhPLU(&plu, code, &position);
  uint8_t group[stgrp::kSize] = {};
  if (record < 0 || !StatusGroup(plu, group)) return false;
  const bool stock = group[14] & stgrp::kStockCounted;

  int link_record = -1;
  bool linked = false;
  for (uint8_t b : plu.aubStockLink) linked = linked || b != 0;
  if (linked) {
    price_plu_main link{};
    uint8_t link_group[stgrp::kSize] = {};
    link_record = SrhPLU(&link, plu.aubStockLink, &position);
    if (link_record < 0 || !StatusGroup(link, link_group) || !(link_group[14] & stgrp::kStockCounted))
      link_record = -1;
  }
  int32_t count = summed;
  if (Opt(gen::kStockLinkPluOnPluPgm) == 0 && link_record >= 0) {
    if (!StockOfRecord(link_record, &count)) return false;
  } else if (!stock) {
    return false;
  }

  int32_t sold = 0;
  const bool deducted = !ctx->ubTrainMode || Opt(train::kStockIsDeducted);
  if (ctx->ubState >= ST_START && deducted) {
    key_event key{};
    key.ulSource = 1;
    key.swCode = int16_t(keycode::kPlu);
    key.swSubCode = int16_t(index);
    int found = 0;
    if (GetSameSoldCount(ctx, &key, &sold, 0, &found, 1) < 0) return false;
  }
  // Gallons and weights are counted in tenths of the sold quantity, half up.
  if (group[14] & (stgrp::kGallonage | stgrp::kScaleable)) sold = sold >= 0 ? (sold + 5) / 10 : -((5 - sold) / 10);
  *left = int32_t(std::clamp<int64_t>(int64_t(count) - sold, INT32_MIN, INT32_MAX));
  return true;
}

}  // namespace

void zoq9000Dialog::SetMainKeyDesc(remote_global* ctx) {
  func_list list;
  if (KeysHeld(ctx) || !ActiveList(&list) || !RegMainBtnGrp) return;
  char captions[kFuncListKeys * kCaptionLen] = {};
  FillFuncList(ctx, 300, captions, kCaptionLen, nullptr, nullptr, 0);

  QPixmap background;
  if (list.ubListOpt & kListBgImage) {
    char name[32];
    std::snprintf(name, sizeof name, "flist_img%03d.jpg", CurrentFuncList(ctx));
    background.load(QString::fromStdString(ImageDir() + "/" + name));
  }
  if (!background.isNull()) {
    QPalette colours = RegMainBtnGrp->palette();
    colours.setBrush(QPalette::Window, QBrush(background));
    RegMainBtnGrp->setPalette(colours);
    RegMainBtnGrp->setAutoFillBackground(true);
  } else {
    RegMainBtnGrp->setPalette(QPalette());
  }

  for (int row = 0; row < kFuncListDrawnRows; ++row) {
    for (int col = 0; col < kFuncListDrawnCols; ++col) {
      const int k = row * kFuncListCols + col;
      QPushButton* button = Rg_Main_Button[k];
      if (!button) continue;
      const uint8_t flag = list.ubFlag[k];
      if (flag & kKeyCovered) {
        button->hide();
        continue;
      }
      QPalette colours = button->palette();
      colours.setColor(QPalette::ButtonText, Colour(fontColor[(flag & kKeyWhiteText) ? 1 : 0]));
      colours.setColor(QPalette::Button, Colour(buttonColor[list.ubColor[k] < 18 ? list.ubColor[k] : 0]));
      button->setPalette(colours);
      button->resize((flag & kKeyDoubleWidth) ? kWideKey : kKeyWidth, (flag & kKeyDoubleHeight) ? kTallKey : kKeyHeight);

      const std::string text = Field(list.acDesc[k], kFuncListDescLen);
      QPixmap picture;
      if (!text.empty() && !(flag & kKeyOwnCaption)) picture = KeyPicture(text);
      if (!picture.isNull()) {
        button->setText(QString());
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size().boundedTo(button->size()));
      } else {
        button->setIcon(QIcon());
        button->setFont(VeraMono(kKeyFontPoints[(flag & kKeyFontMask) >> kKeyFontShift]));
        button->setText(toUniString(captions + size_t(k) * kCaptionLen, 0));
      }
      // A double-size key lies over its covered neighbours.
      button->raise();
      button->show();
    }
  }

  const struct {
    QPushButton* button;
    int code;
  } fixed[] = {{Reg_Main_PLU, 167},    {Reg_Main_Xtime, 244}, {Reg_Main_VDMode, 24},    {Reg_NumClear, 241},
               {Reg_Main_Cash, 18},    {Reg_Main_Check, 52},  {Reg_Main_Subtotal, 218}, {Reg_Main_Done, 37}};
  for (const auto& f : fixed) {
    if (!f.button) continue;
    QFont font = f.button->font();
    font.setPixelSize(kFixedFontPoints);
    f.button->setFont(font);
    QPalette colours = f.button->palette();
    colours.setColor(QPalette::Button, Colour(buttonColor[kFixedColour]));
    f.button->setPalette(colours);
    char name[kCaptionLen] = "";
    GetFuncDesc(name, f.code, 0, 0, 0);
    f.button->setText(toUniString(name, 0));
  }
  if (Reg_Main_VDMode) Reg_Main_VDMode->setCheckable(false);
  RefreshStockCounts(0);
}

void zoq9000Dialog::SetOverlay(remote_global* ctx, unsigned short list) {
  // The engine keeps the overlay flag and changes the list.
  ::SetKbdOverlay(ctx, list);
  SetMainKeyDesc(ctx);
}

void zoq9000Dialog::RedrawFunclist(remote_global* ctx, unsigned short code, unsigned char mode) {
  func_list list;
  if (KeysHeld(ctx) || !ActiveList(&list)) return;
  if (mode != 1 && mode != 2) return;
  for (int k = 0; k < kFuncListKeys; ++k) {
    QPushButton* button = Rg_Main_Button[k];
    if (!button) continue;
    const uint16_t c = list.uwKeyCode[k];
    if (mode == 2) button->setEnabled(true);
    else if (IsPaidOutOrRecdAcct(c) && c != code) button->setEnabled(false);
  }
}

int zoq9000Dialog::ProcessFuncList(unsigned short list) {
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = kFuncListKey;
  std::snprintf(ev.acDigits, sizeof ev.acDigits, "%u", unsigned(list));
  ev.ubFlags |= kEvDigitsKeyed;
  ProcessKeys(GetECRpxgp(), &ev, 1);
  return 0;
}

void zoq9000Dialog::RegMainBtnGrp_clicked(int id) {
  // A card swipe must not interleave with the key.
  StopCardPolls();
  remote_global* ctx = GetECRpxgp();
  func_list list;
  if (!ctx->ubOffMode && id >= 1 && id <= kFuncListKeys && ActiveList(&list)) {
    const uint16_t code = list.uwKeyCode[id - 1];
    key_event ev{};
    const bool macro = keycode::IsMacro(code);
    int rc = 0;
    if (macro) {
      doTouchBuzzer();
      ev.ulSource = 1;
      ev.swCode = int16_t(code);
      ProcessKeysServ(ctx, &ev, 1);
    } else {
      rc = InputManager(ctx, &ev, IK_MAIN_KEY, 0, id);
    }
    if (!macro && keycode::IsScreen(uint16_t(ev.swCode))) {
      if (ctx->ubState == ST_NULL) {
        ::DispRegErr(ctx, kSignOnFirst);
      } else {
        func_idx = uint16_t(ev.swCode - 600);
        ProcessFuncList(func_idx);
      }
    } else if (!macro && rc == 0) {
      // Only an event InputManager completed goes to the dispatcher.
      ProcessKeys(ctx, &ev, 1);
    }
    RefreshStockCounts(0);
  }
  ClearCardTracks();
  StartCardPoll(2);
  StartCardPoll(3);
}

void zoq9000Dialog::ClearCardTracks() {
  if (Services().mcr2Init) Services().mcr2Init();
  if (Services().mcr3Init) Services().mcr3Init();
}

void zoq9000Dialog::RefreshStockCounts(unsigned char init) {
  if (init) {
    for (QLabel* label : StockLabel) {
      if (!label) continue;
      label->setFont(VeraMono(10));
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->hide();
    }
    return;
  }
  if (pxData == nullptr || !Opt(gen::kShowRealtimeStock)) {
    if (ubStockShown) {
      for (QLabel* label : StockLabel)
        if (label) label->hide();
      ubStockShown = 0;
    }
    return;
  }
  ubStockShown = 1;
  remote_global* ctx = GetECRpxgp();
  func_list list;
  if (!ActiveList(&list)) return;
  const int first = CurrentFuncList(ctx) * kFuncListKeys;
  // The PLUs of the uncovered PLU keys, marked by their NLU index; their
  // stock comes summed over the terminals of the polling range, and the
  // marks of keys without a stock PLU are cleared.
  uint8_t block[kStockBlockSize] = {};
  static_assert(kStockCells == kFuncListKeys, "a stock cell per key of a list");
  for (int k = 0; k < kFuncListKeys; ++k) {
    if ((list.ubFlag[k] & kKeyCovered) || list.uwKeyCode[k] != keycode::kPlu) continue;
    const uint16_t index = uint16_t(first + k + 1);
    Nlu2Plu(ctx, block + kStockCodeOfs + kStockCellLen * k, index, keycode::kPlu, ctx->ubPriceLevel - 1);
    std::memcpy(block + kStockMarkOfs + 2 * k, &index, 2);
  }
  // A terminal that does not answer leaves the labels as they are.
  if (GetIrcStockMultiple(block) < 0) return;
  for (int k = 0; k < kFuncListKeys; ++k) {
    QLabel* label = StockLabel[k];
    if (!label) continue;
    const uint8_t flag = list.ubFlag[k];
    uint16_t index = 0;
    int32_t summed = 0, count = 0;
    std::memcpy(&index, block + kStockMarkOfs + 2 * k, 2);
    if (index == 0 ||
        BcdChg(FL, block + kStockCountOfs + kStockCellLen * k, kStockCellLen, &summed, sizeof summed) != 0 ||
        !KeyStock(ctx, index, summed, &count)) {
      label->hide();
      continue;
    }
    char text[40];
    MakeAmtSym(count, text, sizeof text, 33, 99);
    label->setText(toUniString(text, 0));
    const int row = k / kFuncListCols, col = k % kFuncListCols;
    label->setGeometry(103 * col + 10, 79 * row + 60 + ((flag & kKeyDoubleHeight) ? 79 : 0),
                       75 + ((flag & kKeyDoubleWidth) ? 103 : 0), 10);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Colour(buttonColor[list.ubColor[k] < 18 ? list.ubColor[k] : 0]));
    label->setPalette(colours);
    label->setAutoFillBackground(true);
    label->raise();
    label->show();
  }
}
