// The text entry keypad: its own keys, the terminal's two keyboards, a PC
// keyboard, a scanned code, and the alpha-text lines it registers in a sale.
#include "entry/input_char_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devices/micom_ctl.h"
#include "devices/serial_rx.h"
#include "engine/sale/itemizer.h"
#include "entry/dialog_fixture.h"
#include "entry/obr_manager.h"
#include "gui/pc_keyboard.h"
#include "store/input_rings.h"
#include "store/itemz.h"
#include "store/sys_cfg.h"
#include "support/entry/timers.h"

namespace {

constexpr int kAlpha = 250;

class InputCharTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    keyType_ = xSysCfg.ubKeyType;
    xSysCfg.ubKeyType = 0;
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);  // key clicks are counted
  }
  void TearDown() override {
    MicomReset();
    xSysCfg.ubKeyType = keyType_;
    xObrManager.disconnect();
    DialogTest::TearDown();
  }

  // Set up in the order GetStrInput uses, and shown.
  static std::unique_ptr<InputCharDlg> Make(int length, int mode = 0, const char* value = nullptr) {
    auto d = std::make_unique<InputCharDlg>();
    d->setTitle("DESCRIPTOR");
    if (value) d->setValue(reinterpret_cast<const unsigned char*>(value));
    d->setLength(length);
    d->setMode(mode);
    d->setCapsFlag(1);
    d->setDoubleFontFlag(0);
    d->show();
    return d;
  }

  static QPushButton* Button(InputCharDlg& d, const std::string& name) {
    return Child<QPushButton>(&d, ("InputChar_" + name + "_button").c_str());
  }
  // Touches, separated by blanks: a character key by its caption, or
  // SHIFT, SPACE, BACK, CLEAR, CAPS, DOUBLE, BASIC, ETC, OK, CANCEL.
  static void Tap(InputCharDlg& d, const std::string& keys) {
    static const std::vector<std::pair<std::string, std::string>> kCommands = {
        {"SHIFT", "Shift"}, {"SPACE", "Space"},  {"BACK", "Back"},        {"CLEAR", "Clear"}, {"CAPS", "CapsLock"},
        {"DOUBLE", "Double"}, {"BASIC", "TypeBasic"}, {"ETC", "TypeEtc"}, {"OK", "Yes"},      {"CANCEL", "No"}};
    std::istringstream in(keys);
    std::string k;
    while (in >> k) {
      QPushButton* b = nullptr;
      for (const auto& [word, name] : kCommands)
        if (k == word) b = Button(d, name);
      for (int g = 1; g <= 5 && b == nullptr; ++g)
        for (int n = 1; n <= 10 && b == nullptr; ++n) {
          auto* key = d.findChild<QPushButton*>(QString("InputChar_row%1_button_%2").arg(g).arg(n));
          if (key && key->text() == QString::fromLatin1(k.c_str())) b = key;
        }
      ASSERT_NE(b, nullptr) << k;
      QTest::mouseClick(b, Qt::LeftButton);
    }
  }
  // What getString hands back, as a string of `length` bytes.
  static std::string Text(InputCharDlg& d, int length) {
    std::string out(size_t(length), '\xEE');
    d.getString(reinterpret_cast<unsigned char*>(out.data()));
    return out;
  }
  // The text up to its terminator.
  static std::string Entered(InputCharDlg& d) {
    unsigned char buf[InputCharDlg::kTextSize + 1] = {};
    d.getString(buf);
    return reinterpret_cast<const char*>(buf);
  }
  // A key of the terminal's keyboard at `position` with function code `code`
  // (0: a code the keypad gives no meaning).
  static void HwKey(InputCharDlg& d, int position, int code) {
    xAlphaOverlay = position;
    Key(&d, 1000 + (code ? code : 999));
  }
  static void Pc(InputCharDlg& d, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(&d, &press);
  }
  static uint32_t Clicks() { return MicomState().clicks; }

  static void AlphaOptions(uint8_t status1) { SetStatus(kAlpha, status1); }
  // Function code `code` at 160-key position `position` of keyboard level 1.
  void Program160(int position, uint16_t code) {
    ctx_->ubKbdLevel = 1;
    uint16_t codes[160];
    ASSERT_EQ(GetFileRec(F_RKBDLNK, 0, 1, codes), 1);
    codes[position - 1] = code;
    ASSERT_EQ(PutFileRec(F_RKBDLNK, 0, 1, codes), 0);
  }
  std::vector<std::string> SaleTexts() {
    std::vector<std::string> out;
    itemz_tbl* t = ctx_->pxItemzTbl;
    for (int i = 0; i < t->count; ++i) {
      const itemz_rec* r = ItemRec(t, i);
      if (r->ubType != ITM_TEXT) continue;
      const char* text = reinterpret_cast<const char*>(r) + 30;
      out.emplace_back(text, strnlen(text, 15));
    }
    return out;
  }
  static QString Title(InputCharDlg& d) { return Child<QLabel>(&d, "InputChar_Title_label")->text(); }

  uint8_t keyType_ = 0;
};

TEST_F(InputCharTest, CapsLockAndOneShotShiftOnTheScreenKeys) {
  auto d = Make(20);
  EXPECT_EQ(ubMacroStop, 1);
  Tap(*d, "Q SHIFT Q Q");
  EXPECT_EQ(Entered(*d), "QqQ");
  // Case changes letters only; the symbols are on row 5.
  Tap(*d, "CAPS SHIFT 1 A ! SHIFT SHIFT A A");
  EXPECT_EQ(Entered(*d), "QqQ1a!Aa");
  Tap(*d, "ETC \xE4 BASIC W");
  EXPECT_EQ(Entered(*d), "QqQ1a!Aa\xE4w");
  EXPECT_EQ(Button(*d, "TypeBasic")->isChecked(), true);
  EXPECT_EQ(Button(*d, "TypeEtc")->isChecked(), false);
  // Each touch clicks once.
  const uint32_t before = Clicks();
  Tap(*d, "A SPACE BACK");
  EXPECT_EQ(Clicks(), before + 3);
}

TEST_F(InputCharTest, LengthCountsEveryByteAndDoubleSizeTakesTwo) {
  auto d = Make(5);
  d->setDoubleFontFlag(1);
  Tap(*d, "A B C");  // the third has no room for mark and character
  EXPECT_EQ(Entered(*d), "\x14" "A\x14" "B");
  Tap(*d, "SPACE SPACE");  // a blank is never widened; the second has no room
  EXPECT_EQ(Text(*d, 5), "\x14" "A\x14" "B ") << "exactly length bytes, no terminator";
  Tap(*d, "BACK BACK");  // the blank, then the widened B whole
  EXPECT_EQ(Text(*d, 5), std::string("\x14" "A\0\0\0", 5));
  Tap(*d, "BACK BACK BACK CLEAR");
  EXPECT_EQ(Text(*d, 5), std::string(5, '\0'));

  // Plain text fills length; the view shows the widened character in bold.
  auto p = Make(3);
  p->setDoubleFontFlag(1);
  Tap(*p, "X DOUBLE Y Z W");
  EXPECT_EQ(Text(*p, 3), "\x14XY");
  EXPECT_TRUE(Child<QTextEdit>(p.get(), "InputChar_textEdit")->toHtml().contains("font-weight:700"));
}

TEST_F(InputCharTest, PresetValueIsEditedAndLockedToggles) {
  auto d = Make(10, 0, "ABC");
  Tap(*d, "BACK D");
  EXPECT_EQ(Entered(*d), "ABD");

  auto l = Make(10);
  l->setCapsFlag(2);  // off and locked
  EXPECT_FALSE(Button(*l, "CapsLock")->isEnabled());
  Pc(*l, Qt::Key_CapsLock);
  HwKey(*l, 6, 0);  // CAPS LOCK of the 160-key overlay
  Tap(*l, "A");
  EXPECT_EQ(Entered(*l), "a") << "a locked toggle stays as the caller set it";
}

TEST_F(InputCharTest, ASecretShowsAsAsterisksAndEndsAsTyped) {
  auto d = Make(12, InputCharDlg::kModeSecret);
  Tap(*d, "1 2 3 BACK 4");
  EXPECT_EQ(Entered(*d), "124");
  EXPECT_EQ(Child<QTextEdit>(d.get(), "InputChar_textEdit")->toPlainText(), "***");
}

TEST_F(InputCharTest, OkAndCancelEndTheKeypad) {
  struct Case {
    const char* how;
    std::function<void(InputCharDlg&)> end;
    int result;
  };
  Program160(120, 90);  // ENTER
  Program160(121, 16);  // CANCEL
  const Case cases[] = {
      {"OK", [](InputCharDlg& d) { Tap(d, "OK"); }, 1},
      {"CANCEL", [](InputCharDlg& d) { Tap(d, "CANCEL"); }, 0},
      {"Return", [](InputCharDlg& d) { Pc(d, Qt::Key_Return); }, 1},
      {"Escape", [](InputCharDlg& d) { Pc(d, Qt::Key_Escape); }, 0},
      {"ENTER key", [](InputCharDlg& d) { HwKey(d, 120, 90); }, 1},
      {"CANCEL key", [](InputCharDlg& d) { HwKey(d, 121, 16); }, 0},
  };
  for (const Case& c : cases) {
    InputCharDlg d;
    d.setTitle("NAME");
    d.setLength(10);
    d.setMode(0);
    EXPECT_EQ(ubMacroStop, 1) << c.how;
    const int result = Run(d, [&] {
      Tap(d, "H I");
      c.end(d);
    });
    EXPECT_EQ(result, c.result) << c.how;
    EXPECT_EQ(ubMacroStop, 0) << c.how;
    EXPECT_EQ(Entered(d), "HI") << c.how << ": nothing entered by the closing key";
  }
}

TEST_F(InputCharTest, Keyboard160Overlay) {
  Program160(150, 5);
  Program160(151, 11);  // 00
  Program160(152, 35);  // .
  char digits[8] = {};
  GetKeyLoc(0, 150, digits);
  EXPECT_EQ(xAlphaOverlay, 150) << "the key scan leaves the position for the keypad";

  struct Case {
    const char* keys;  // position:code pairs, or S (screen SHIFT), C (screen CAPS), E (screen ETC)
    const char* entered;
  };
  const Case cases[] = {
      {"12:0 3:0 102:0 10:0", "@Q-\xE2"},  // rows 1..4 the keypad's, column 10 and row 9 of ETC
      {"7:0", "\xC4"},                              // caps on: the capital of the pair
      {"C 7:0", "\xE4"},                            // caps and shift off
      {"S 7:0", "\xE4"},                            // caps and shift both on
      {"16:0 3:0 3:0", "qQ"},                     // keyboard SHIFT arms the next letter only
      {"59:0 90:0 100:0 1:0 11:0 21:0 109:0 110:0", ""},  // cells that enter nothing
      {"150:5 E 150:5", "5|"},                      // by function code, on the page shown
      {"E 4:0 51:0 4:0", "\xC4|\xC4"},              // page shown ETC stays after an ETC entry
      {"41:0 4:0", "+A"},                           // and BASIC likewise
      {"C 89:0 1:0", "\xF8"},                       // ø/Ø pair
      {"151:11 152:35", "00."},
  };
  for (const Case& c : cases) {
    auto d = Make(20);
    std::istringstream in(c.keys);
    std::string k;
    while (in >> k) {
      if (k == "S") Tap(*d, "SHIFT");
      else if (k == "C") Tap(*d, "CAPS");
      else if (k == "E") Tap(*d, "ETC");
      else HwKey(*d, std::stoi(k), std::stoi(k.substr(k.find(':') + 1)));
    }
    EXPECT_EQ(Entered(*d), c.entered) << c.keys;
  }
}

TEST_F(InputCharTest, Keyboard160CommandsAndClicks) {
  auto d = Make(20);
  HwKey(*d, 46, 0);  // SPACE
  HwKey(*d, 3, 0);
  HwKey(*d, 86, 0);  // back
  EXPECT_EQ(Entered(*d), " ");
  HwKey(*d, 86, 0);
  HwKey(*d, 16, 0);  // SHIFT
  const uint32_t before = Clicks();
  Tap(*d, "A");
  EXPECT_EQ(Entered(*d), "a") << "the keyboard's SHIFT arms the screen's next letter";
  EXPECT_EQ(Clicks(), before + 1) << "a keyboard key leaves the next touch its click";
  HwKey(*d, 26, 0);  // DOUBLE
  HwKey(*d, 3, 0);
  EXPECT_EQ(Entered(*d), "a\x14Q");
  EXPECT_EQ(Clicks(), before + 1) << "keyboard keys click only in the key scan";

  Program160(140, 24);  // CLEAR
  HwKey(*d, 140, 24);
  EXPECT_EQ(Entered(*d), "");
  Program160(130, 37);  // DONE closes from the 160-key keyboard
  EXPECT_EQ(Run(*d, [&] { HwKey(*d, 130, 37); }), 1);
}

TEST_F(InputCharTest, Keyboard90Overlay) {
  xSysCfg.ubKeyType = 1;
  auto d = Make(20);
  for (int p : {69, 82, 37, 59, 80}) HwKey(*d, p, 0);  // Q W A Z M
  HwKey(*d, 60, 0);                                   // CAPS LOCK off
  HwKey(*d, 69, 0);
  HwKey(*d, 71, 0);  // SPACE
  HwKey(*d, 13, 0);  // "("
  HwKey(*d, 12, 0);  // £ of ETC
  HwKey(*d, 5, 3);   // the digit of function code 3
  HwKey(*d, 5, 37);  // DONE does nothing here
  EXPECT_EQ(Entered(*d), "QWAZMq (\xA3" "3");
  HwKey(*d, 72, 0);  // back
  EXPECT_EQ(Entered(*d), "QWAZMq (\xA3");
  EXPECT_EQ(Run(*d, [&] { HwKey(*d, 5, 90); }), 1);
}

TEST_F(InputCharTest, PcKeyboard) {
  // PC letters enter as typed (Shift held, plain, the PC's Caps Lock) with
  // the screen's CAPS LOCK on, as the keypad opens, and off; the screen's
  // own keys still follow it.
  for (const bool caps : {true, false}) {
    auto t = Make(40);
    if (!caps) Tap(*t, "CAPS");
    for (const char c : std::string("SHOP")) Pc(*t, Qt::Key_A + (c - 'A'), QString(QChar(c)), Qt::ShiftModifier);
    Pc(*t, Qt::Key_1, "1");
    QTest::keyClicks(t.get(), "shop");
    Pc(*t, Qt::Key_A, "A");
    Tap(*t, "SHIFT");  // the screen's SHIFT is for the screen's keys
    Pc(*t, Qt::Key_B, "b");
    Tap(*t, "A");
    EXPECT_EQ(Entered(*t), caps ? "SHOP1shopAbA" : "SHOP1shopAba") << "screen CAPS " << caps;
    EXPECT_EQ(Button(*t, "CapsLock")->isChecked(), caps);
  }

  auto d = Make(40);
  QTest::keyClicks(d.get(), "Ab1");
  EXPECT_EQ(Entered(*d), "Ab1");
  Pc(*d, Qt::Key_A, "A", Qt::ShiftModifier);
  Pc(*d, Qt::Key_1, "1", Qt::ShiftModifier);
  EXPECT_EQ(Entered(*d), "Ab1A!");

  // The screen's SHIFT holds through Backspace for the PC "1".
  Tap(*d, "SHIFT");
  Pc(*d, Qt::Key_Backspace);
  Pc(*d, Qt::Key_1, "1");
  EXPECT_EQ(Entered(*d), "Ab1A!");

  // Punctuation keys enter from their own page; the page shown stays.
  Tap(*d, "CLEAR ETC");
  Pc(*d, Qt::Key_Comma, ",");
  Pc(*d, Qt::Key_Comma, ",", Qt::ShiftModifier);
  Pc(*d, Qt::Key_Minus, "-");
  Pc(*d, 0x7B, "{");
  Pc(*d, 0x7D, "}", Qt::ShiftModifier);
  Pc(*d, Qt::Key_Semicolon, ";");
  Tap(*d, "\xE4");
  EXPECT_EQ(Entered(*d), ",<-[};\xE4");

  // Other keys with text enter it as it is; control and non-Latin-1
  // characters never reach the engine text.
  Tap(*d, "CLEAR");
  Pc(*d, Qt::Key_Exclam, "!");
  Pc(*d, Qt::Key_Adiaeresis, QString(QChar(0xE4)));
  Pc(*d, Qt::Key_unknown, QString(QChar(0x14)));
  Pc(*d, Qt::Key_unknown, QString(QChar(0x20AC)));
  Pc(*d, Qt::Key_F2);
  EXPECT_TRUE(Button(*d, "TypeEtc")->isChecked());
  Pc(*d, Qt::Key_Space, " ", Qt::ShiftModifier);  // shift held: nothing
  Pc(*d, Qt::Key_F3);
  Pc(*d, Qt::Key_Space, " ");
  Pc(*d, Qt::Key_F1);
  Pc(*d, Qt::Key_Q, "q");
  EXPECT_EQ(Entered(*d), "!\xE4 \x14q");
  EXPECT_TRUE(Button(*d, "TypeBasic")->isChecked());
  EXPECT_TRUE(Button(*d, "Double")->isChecked());
}

TEST_F(InputCharTest, PcKeysReachTheKeypadAsTheTerminalDeliversThem) {
  // Keys go to the focused widget, after the PC keyboard filter (F2 is CASH
  // for the terminal: in the keypad it shows page ETC, not OK).
  PcKeyboard filter;
  QCoreApplication::instance()->installEventFilter(&filter);
  auto d = Make(10);
  const auto type = [&](Qt::Key key) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d.get(), key); };
  const int result = Run(*d, [&] {
    Tap(*d, "CAPS");  // a touched button must not take the keys that follow
    type(Qt::Key_Space);
    type(Qt::Key_A);
    type(Qt::Key_F2);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(Button(*d, "TypeEtc")->isChecked());
    type(Qt::Key_F3);
    type(Qt::Key_F1);
    type(Qt::Key_Q);
    Tap(*d, "CANCEL");
  });
  QCoreApplication::instance()->removeEventFilter(&filter);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Entered(*d), " a\x14q");
}

TEST_F(InputCharTest, ScannedCodeReplacesTheTextAndCloses) {
  ASSERT_EQ(WaitSemaphore4Obr(), 0);
  auto d = Make(20, 0, "OLD");
  std::snprintf(ctx_->acEntry, sizeof ctx_->acEntry, "%s", "123456789012345678901234567890");
  ctx_->ubEntryCnt = 30;
  EXPECT_EQ(Run(*d, [] { EmitObrActive(); }), 1);
  EXPECT_EQ(Entered(*d), "12345678901234567890");
  EXPECT_EQ(ctx_->acEntry[0], '\0');
  EXPECT_EQ(ctx_->ubEntryCnt, 0);
  EXPECT_EQ(ubObrSm, 0) << "the key lock is given back";
  EXPECT_EQ(ubMacroStop, 0);

  // The alpha-text entry takes no scans.
  auto a = std::make_unique<InputCharDlg>();
  a->setMode(InputCharDlg::kModeAlphaText);
  a->setLength(15);
  a->show();
  EmitObrActive();
  AdvanceTimers(a.get(), 20);
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(a->result(), 0);
}

TEST_F(InputCharTest, Mode2PreviewShowsTheTextAsATouchKey) {
  auto d = Make(20, 2, "HOT");
  auto* preview = Button(*d, "Preview");
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->geometry(), QRect(510, 40, 62, 85));
  EXPECT_EQ(Child<QTextEdit>(d.get(), "InputChar_textEdit")->width(), 470);
  EXPECT_EQ(preview->text(), "HOT");
  Tap(*d, "SPACE C O F F E E");
  EXPECT_EQ(preview->text(), "HOT\nCOFFEE");
  EXPECT_FALSE(Button(*Make(20, 0), "Preview")->isVisible());
}

// ---- mode 250: the alpha text of a sale ----

class AlphaTextTest : public InputCharTest {
 protected:
  // Set up as GetAlphaText does.
  static std::unique_ptr<InputCharDlg> Alpha() {
    auto d = std::make_unique<InputCharDlg>();
    d->setMode(InputCharDlg::kModeAlphaText);
    d->setTitle("ALPHA MESSAGE:");
    d->setLength(15);
    return d;
  }
};

TEST_F(AlphaTextTest, OkRegistersTheLineInTheSale) {
  AlphaOptions(0);
  auto d = Alpha();
  EXPECT_EQ(Title(*d), "ALPHA MESSAGE:");
  EXPECT_EQ(Run(*d, [&] { Tap(*d, "H O T OK"); }), 1);
  EXPECT_EQ(SaleTexts(), std::vector<std::string>{"HOT"});
  EXPECT_EQ(d->AlphaResult(), 0);
  EXPECT_EQ(Text(*d, 15), std::string(15, '\0')) << "the line is in the sale, not in the caller's buffer";

  // An empty line, and a line that replaces a preset text, go back unregistered.
  auto e = Alpha();
  EXPECT_EQ(Run(*e, [&] { Tap(*e, "OK"); }), 1);
  ctx_->ubAlphaPreset = 2;
  auto p = Alpha();
  EXPECT_EQ(Run(*p, [&] { Tap(*p, "N E W OK"); }), 1);
  ctx_->ubAlphaPreset = 0;
  EXPECT_EQ(Entered(*p), "NEW");
  EXPECT_EQ(SaleTexts(), std::vector<std::string>{"HOT"});
}

TEST_F(AlphaTextTest, LineTheSaleRefusesClosesAsCancelled) {
  AlphaOptions(0);
  itemz_tbl* t = ctx_->pxItemzTbl;
  const auto capacity = t->capacity;
  t->capacity = t->count;  // the sale is full
  auto d = Alpha();
  const int result = Run(*d, [&] { Tap(*d, "H O T OK"); });
  t->capacity = capacity;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(d->AlphaResult(), -5);
  EXPECT_TRUE(SaleTexts().empty());
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(AlphaTextTest, MultipleLinesUntilCancel) {
  AlphaOptions(0x02);  // "PERMIT MULTIPLE LINES"
  auto d = Alpha();
  EXPECT_EQ(Title(*d), "[1] ALPHA MESSAGE:");
  const int result = Run(*d, [&] {
    Tap(*d, "O N E OK");
    EXPECT_EQ(Title(*d), "[2] ALPHA MESSAGE:");
    EXPECT_EQ(Entered(*d), "") << "cleared for the next line";
    Tap(*d, "T W O");
    Pc(*d, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    Tap(*d, "CANCEL");
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(d->AlphaResult(), -302);
  EXPECT_EQ(SaleTexts(), (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_EQ(ubMacroStop, 0);
}

}  // namespace
