// The delivery customer dialog as a cashier meets it: the DELIVERY key opens
// it, a new account is entered by number with a surname and a telephone and
// its order opened on the delivery track; the account is found again by its
// number keyed before the key, by a card swipe and by a search. Account 0 is
// never opened, stored or handed over; view mode shows the account only.
#include "engine/checkfile/delivery_accounts.h"
#include "gui/tableservice/delivery_dlg.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "check_screen_fixture.h"
#include "entry/yes_no_dialog.h"

namespace {

constexpr int kDeliveryKey = 69;

delivery_rec At(int index) {
  delivery_rec r{};
  EXPECT_EQ(GetFileRec(F_DELIVERY, uint16_t(index), 1, &r), 1);
  return r;
}
uint64_t NumberOf(const delivery_rec& r) {
  uint64_t n = 0;
  for (uint8_t b : r.aubAccount) n = n * 100 + (b >> 4) * 10 + (b & 0x0F);
  return n;
}

class DeliveryDlgTest : public CheckScreenTest {
 protected:
  void SetUp() override {
    CheckScreenTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.uwDelivery = 5;
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 1), 0);
    SetDeliverySend(nullptr);
    xDelivery = delivery_rec{};
  }
  void TearDown() override {
    SetDeliverySend(nullptr);
    CheckScreenTest::TearDown();
  }
  static void Yes(QDialog& d) { Touch(d, "Confirm_yn_button_Yes"); }
  static QString Shown(QDialog& d, const char* button) { return Child<QPushButton>(&d, button)->text(); }
  // The account the sale's check holds.
  uint64_t OpenCheck() const {
    uint64_t n = 0;
    for (uint8_t b : ctx_->aubCheckNo) n = n * 100 + (b >> 4) * 10 + (b & 0x0F);
    return ctx_->ubChkOpen1 ? n : 0;
  }
  // Stores the order of the open check.
  void StoreOrder() { ASSERT_GE(Key(kStoreChk1), 0); }
};

TEST_F(DeliveryDlgTest, ANewCustomerIsEnteredAndFoundAgainByNumberAndByCard) {
  // The number keyed before the key is looked up half a second after the
  // dialog shows; an unknown number is offered as a new account.
  bool fieldsShutBeforeOpen = false;
  // The question comes from the dialog's lookup; the fields open once it
  // is answered.
  Answers enter;
  enter.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("Delivery",
            [&](QDialog& d) {
              fieldsShutBeforeOpen = !Child<QWidget>(&d, "DeliveryBtnGrp2")->isEnabled() &&
                                     !Child<QPushButton>(&d, "DeliveryPrint")->isEnabled();
              When(
                  d, [&d] { return Child<QWidget>(&d, "DeliveryBtnGrp2")->isEnabled(); },
                  [&d] {
                    Touch(d, "DeliverySurnameBtn");
                    Touch(d, "DeliveryTelBtn");
                    Touch(d, "DeliveryOK");
                  });
            })
      .Then("Confirm_yn_Dlg", [](QDialog& d) { Yes(d); })  // NOT EXIST / ADD NEW ACCOUNT?
      .Then("InputCharDlg", [](QDialog& d) { Type(d, "SMITH"); })
      .Then("InputCharDlg", [](QDialog& d) { Type(d, "5550123"); });
  ASSERT_GE(Key(kDeliveryKey, "15"), 0);
  EXPECT_TRUE(enter.Pending().empty());
  EXPECT_TRUE(enter.boxTexts().empty()) << enter.boxTexts().front();
  EXPECT_TRUE(fieldsShutBeforeOpen);
  EXPECT_EQ(NumberOf(At(0)), 15u);
  EXPECT_EQ(std::string(At(0).acSurname), "SMITH");
  EXPECT_EQ(std::string(At(0).acTelephone), "5550123");
  EXPECT_EQ(OpenCheck(), 15u) << "the order is the account's check";
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(DialogOpenFlag());
  StoreOrder();

  // Found again by its number: opened without a question.
  QString surname;
  Answers byNumber;
  byNumber.CloseEveryBox().LetTimedBoxesPass().Then("Delivery", [&](QDialog& d) {
    When(d, [&d] { return Text(d, "DeliveryLabelAccountText") == "15"; },
         [&] {
           surname = Shown(d, "DeliverySurnameBtn");
           Touch(d, "DeliveryOK");
         });
  });
  ASSERT_GE(Key(kDeliveryKey, "15"), 0);
  EXPECT_TRUE(byNumber.Pending().empty());
  EXPECT_EQ(surname, "SMITH");
  EXPECT_EQ(OpenCheck(), 15u);
  StoreOrder();

  // Found again by a card: characters 3 and 4 of track 2 are the number.
  ASSERT_EQ(SetOpt(track::kCheckOpenWithMcr, 1), 0);
  ASSERT_EQ(SetOpt(gen::kCardReaderEnable, 1), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrStartingOffset, 3), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrDataLength, 2), 0);
  static bool swiped = false;
  swiped = false;
  Services().mcr2Init = [] { return 0; };
  Services().getMcr2Data = [](uint8_t* track) {
    if (swiped) return 1;
    swiped = true;
    std::memset(track, 0, 44);
    std::memcpy(track, ";A15=99?", 8);
    return 0;
  };
  Answers byCard;
  byCard.CloseEveryBox().LetTimedBoxesPass().Then("Delivery", [&](QDialog& d) {
    When(d, [&d] { return Text(d, "DeliveryLabelAccountText") == "15"; },
         [&] {
           surname = Shown(d, "DeliverySurnameBtn");
           Touch(d, "DeliveryOK");
         });
  });
  surname.clear();
  ASSERT_GE(Key(kDeliveryKey), 0);
  EXPECT_TRUE(swiped);
  EXPECT_EQ(surname, "SMITH");
  EXPECT_EQ(OpenCheck(), 15u);
}

// Number 0 marks a free record: keyed, swiped or left by an OK before any
// account was opened, it is refused, and nothing is stored or handed over.
TEST_F(DeliveryDlgTest, AccountZeroIsNeverOpenedStoredOrHandedOver) {
  // Each refusal is a box over the dialog, which stays.
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("Delivery",
            [](QDialog& d) {
              Touch(d, "DeliveryAddBtn");
              Touch(d, "DeliveryOK");  // nothing open: NOT OPEN, the dialog stays
              Touch(d, "DeliveryCancel");
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "0"); });
  EXPECT_EQ(Key(kDeliveryKey), -302);
  EXPECT_TRUE(drive.Pending().empty());
  std::vector<std::string> boxes = drive.boxTexts();
  std::sort(boxes.begin(), boxes.end());
  EXPECT_EQ(boxes, (std::vector<std::string>{"BAD VALUE", "NOT OPEN"}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(NumberOf(At(i)), 0u);
  EXPECT_EQ(OpenCheck(), 0u);

  // A card whose piece is no number.
  ASSERT_EQ(SetOpt(track::kCheckOpenWithMcr, 1), 0);
  ASSERT_EQ(SetOpt(gen::kCardReaderEnable, 1), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrStartingOffset, 1), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrDataLength, 2), 0);
  static int swipes = 0;
  swipes = 0;
  Services().getMcr2Data = [](uint8_t* track) {
    if (swipes++ > 0) return 1;
    std::memset(track, 0, 44);
    std::memcpy(track, "00", 2);
    return 0;
  };
  Answers card;
  card.CloseEveryBox().LetTimedBoxesPass().Then("Delivery", [](QDialog& d) {
    When(d, [] { return swipes > 0; }, [&d] { QTimer::singleShot(50, &d, [&d] { Touch(d, "DeliveryCancel"); }); });
  });
  EXPECT_EQ(Key(kDeliveryKey), -302);
  EXPECT_EQ(card.boxTexts(), std::vector<std::string>{"BAD VALUE"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(NumberOf(At(i)), 0u);
}

// A change left with CANCEL is not stored; DELETE clears the record, after
// which OK has no account to store and the dialog is left as cancelled.
TEST_F(DeliveryDlgTest, CancelStoresNothingAndDeleteClearsTheAccount) {
  delivery_rec r{};
  r.aubAccount[4] = 0x15;
  std::memcpy(r.acSurname, "BROWN", 5);
  ASSERT_EQ(PutFileRec(F_DELIVERY, 0, 1, &r), 0);
  auto opened = [](QDialog& d) { return Text(d, "DeliveryLabelAccountText") == "15"; };
  QString edited;
  Answers edit;
  edit.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("Delivery",
            [&](QDialog& d) {
              When(
                  d, [&] { return opened(d); },
                  [&] {
                    Touch(d, "DeliverySurnameBtn");
                    edited = Shown(d, "DeliverySurnameBtn");
                    Touch(d, "DeliveryCancel");
                  });
            })
      .Then("InputCharDlg", [](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Backspace);
        Type(d, "X");  // BROWX
      });
  EXPECT_EQ(Key(kDeliveryKey, "15"), -302);
  EXPECT_TRUE(edit.Pending().empty());
  EXPECT_EQ(edited, "BROWX");
  EXPECT_EQ(std::string(At(0).acSurname), "BROWN");

  bool printOff = false;
  Answers remove;
  remove.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("Delivery",
            [&](QDialog& d) {
              When(
                  d, [&] { return opened(d); },
                  [&] {
                    Touch(d, "DeliveryDelBtn");
                    printOff = !Child<QPushButton>(&d, "DeliveryPrint")->isEnabled();
                    Touch(d, "DeliveryOK");
                  });
            })
      .Then("Confirm_yn_Dlg", [](QDialog& d) { Yes(d); });  // DELETE THIS ACCOUNT?
  EXPECT_EQ(Key(kDeliveryKey, "15"), -302);
  EXPECT_TRUE(remove.Pending().empty());
  EXPECT_TRUE(remove.boxTexts().empty());
  EXPECT_TRUE(printOff);
  EXPECT_EQ(NumberOf(At(0)), 0u);
}

// A search by surname lists the accounts whose surname starts with the text,
// exactly as typed; the one chosen is opened.
TEST_F(DeliveryDlgTest, SearchListsMatchesAndOpensTheOneChosen) {
  for (auto [number, surname] : {std::pair{21, "SMITH"}, std::pair{22, "SMART"}, std::pair{23, "Smith"}}) {
    delivery_rec r{};
    r.aubAccount[4] = uint8_t((number / 10) << 4 | number % 10);
    std::memcpy(r.acSurname, surname, std::strlen(surname));
    ASSERT_EQ(PutFileRec(F_DELIVERY, uint16_t(number - 21), 1, &r), 0);
  }
  struct Lister : GuiBridge {
    std::vector<std::string> shown;
    int ShowListCheck(const char* heading, const char* const lines[7]) override {
      shown.push_back(heading);
      for (int i = 0; i < 7 && lines[i]; ++i) shown.push_back(lines[i]);
      return 2;  // the second match
    }
  } lister;
  SetBridge(&lister);
  QString opened;
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("Delivery",
            [&](QDialog& d) {
              QTest::mouseClick(Child<QRadioButton>(&d, "DeliveryRadio2"), Qt::LeftButton);  // SURNAME
              Touch(d, "DeliverySrch");
              When(
                  d, [&d] { return Text(d, "DeliveryLabelAccountText") != "0"; },
                  [&] {
                    opened = Text(d, "DeliveryLabelAccountText");
                    Touch(d, "DeliveryCancel");
                  });
            })
      .Then("InputCharDlg", [](QDialog& d) { Type(d, "SM"); });
  EXPECT_EQ(Key(kDeliveryKey), -302);
  SetBridge(&gui_);
  ASSERT_EQ(lister.shown.size(), 3u);
  EXPECT_EQ(lister.shown[0], "ACCOUNT NO  SURNAME     TELEPHONE        CRITERIA  ");
  EXPECT_EQ(lister.shown[1].substr(0, 19), "21          SMITH  ");
  EXPECT_EQ(lister.shown[2].substr(0, 19), "22          SMART  ");
  EXPECT_EQ(opened, "22");
}

// The view of a recalled delivery check: the account shown, nothing to
// change, no other account opened; OK answers 0 and CANCEL NOT OPEN.
TEST_F(DeliveryDlgTest, ViewModeShowsTheAccountOnly) {
  delivery_rec r{};
  r.aubAccount[4] = 0x42;
  std::memcpy(r.acSurname, "GREEN", 5);
  ASSERT_EQ(PutFileRec(F_DELIVERY, 0, 1, &r), 0);
  // A card swiped meanwhile opens no other account.
  ASSERT_EQ(SetOpt(track::kCheckOpenWithMcr, 1), 0);
  ASSERT_EQ(SetOpt(gen::kCardReaderEnable, 1), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrStartingOffset, 1), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrDataLength, 2), 0);
  Services().getMcr2Data = [](uint8_t* track) {
    std::memset(track, 0, 44);
    std::memcpy(track, "15", 2);
    return 0;
  };
  for (const char* button : {"DeliveryOK", "DeliveryCancel"}) {
    SCOPED_TRACE(button);
    xDelivery = r;
    bool shut = false;
    QString surname;
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Then("Delivery", [&](QDialog& d) {
      When(d, [&d] { return Shown(d, "DeliverySurnameBtn") == "GREEN"; },
           [&] {
             surname = Shown(d, "DeliverySurnameBtn");
             shut = !Child<QWidget>(&d, "DeliveryBtnGrp2")->isEnabled() &&
                    !Child<QPushButton>(&d, "DeliveryAddBtn")->isEnabled() &&
                    !Child<QPushButton>(&d, "DeliveryDelBtn")->isEnabled();
             Touch(d, button);
           });
    });
    EXPECT_EQ(ShowDelivery(ctx_), std::strcmp(button, "DeliveryOK") == 0 ? 0 : -187);
    EXPECT_TRUE(shut);
    EXPECT_EQ(surname, "GREEN");
    EXPECT_EQ(NumberOf(xDelivery), 42u);
    EXPECT_TRUE(drive.boxTexts().empty());
    EXPECT_FALSE(drive.hung()) << "no question was asked";
  }
}

}  // namespace
