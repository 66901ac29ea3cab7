// The button image picker as an installer uses it: the pictures of the
// image folder nine to a page, OK on a picture or on "NO IMAGE", DELETE of
// one file leaving every other, DELETE ALL, FIND, pictures copied in from a
// medium folder (the store's own last) and backed up to it, and a missing
// medium reported.
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "reports/report_names.h"
#include "support/platform/files.h"
#include "system/button_image_sel_dlg.h"

namespace fs = std::filesystem;

namespace {

// Works the picker against a real image folder: a test writes files, opens the dialog, presses its
// child widgets by object name, then compares the list, the folder on disk and the lines shown.
// Answers to popups go into bridge_ before the click that raises them, since the results are
// checked as soon as that click returns. Reading the shown lines also uses them up, so a bare
// Lines() call drops older output before the step under test.
class ImageSelPickerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    fs::create_directories(ImageDir());
    // Both media paths lie under the test's own root but their folders are not created here. A
    // test that wants a medium writes files below the path; one that does not has a missing
    // medium.
    SetSetting("media.sd_path", root_.file("sdcard"));
    SetSetting("media.usb_path", root_.file("usbstick"));
  }
  // The default text "x" is no image data, yet such files are listed when their names qualify, so
  // the listing does not depend on a readable picture.
  static void Write(const std::string& path, const std::string& text = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
  }
  static void Picture(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
  }
  // Reads the page on display, not the whole folder. "NO IMAGE" heads the page, so a full page
  // gives ten entries: that one and nine pictures.
  static std::vector<std::string> Items(S_ButtonImageSelDlg& d) {
    auto* view = Child<QListWidget>(&d, "S_ButtonImageSel_iconView");
    std::vector<std::string> out;
    for (int i = 0; i < view->count(); ++i) out.push_back(view->item(i)->text().toStdString());
    return out;
  }
  static std::string PageLine(S_ButtonImageSelDlg& d) {
    return Child<QLabel>(&d, "S_ButtonImageSel_Page_label")->text().toStdString();
  }
  static void Click(S_ButtonImageSelDlg& d, const char* name) {
    QTest::mouseClick(Child<QPushButton>(&d, name), Qt::LeftButton);
  }
  // The text must stand exactly once on the page on display, so page to it first. The click goes
  // to the viewport, where a list view takes its mouse events, and the last check proves that the
  // click made the item current.
  static void Touch(S_ButtonImageSelDlg& d, const std::string& text) {
    auto* view = Child<QListWidget>(&d, "S_ButtonImageSel_iconView");
    const auto found = view->findItems(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(found[0]).center());
    ASSERT_EQ(view->currentItem(), found[0]);
  }
  static std::string Chosen(S_ButtonImageSelDlg& d) {
    char name[64] = {};
    d.getImgFilename(name, sizeof name);
    return name;
  }
  // The lines shown since the last call that start with `tag`.
  std::vector<std::string> Shown(const std::string& tag) {
    // The match is on the start of the line, so "box" does not pick up "errbox" lines, and an
    // empty tag takes every line. Lines with another tag are used up as well and cannot be asked
    // for afterwards.
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind(tag, 0) == 0) out.push_back(l);
    return out;
  }
  // A directory iterator gives no fixed order, hence the sort. It goes by bytes, so "a b.png"
  // comes before "a.png": a space is lower than a dot.
  static std::vector<std::string> Folder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The store's name is the subfolder of the medium's image folder that the copy reads last and
  // the backup writes to.
  static std::string StoreFolder() {
    GetStoreName();
    return std::string(aubStoreName);
  }
};

TEST_F(ImageSelPickerTest, PicturesOnlyNineToAPageAndOkGivesTheName) {
  {
    S_ButtonImageSelDlg d;
    d.show();
    EXPECT_EQ(Items(d), std::vector<std::string>{"NO IMAGE"});
    EXPECT_EQ(PageLine(d), "1 / 1");
    // With a single page PAGE DOWN has nowhere to go, and the page index, counted from 0, stays 0.
    Click(d, "S_ButtonImageSel_PageDn_button");
    EXPECT_EQ(d.page(), 0);
    EXPECT_EQ(ubMacroStop, 1);
    Click(d, "S_ButtonImageSel_Yes_button");
    EXPECT_EQ(d.result(), 0) << "OK with nothing touched is CANCEL";
    EXPECT_EQ(ubMacroStop, 0);
  }
  for (int i = 1; i <= 9; ++i) Picture(ImageDir() + "/p" + std::to_string(i) + ".png");
  // Not offered: other extensions, a folder, a link, a name too long to keep.
  Write(ImageDir() + "/photo.jpeg");
  // Mixed case is refused here, while "menu.JPG" in the copy test counts as a picture.
  Write(ImageDir() + "/mixed.Jpg");
  Write(ImageDir() + "/notes.txt");
  fs::create_directories(ImageDir() + "/folder.png");
  fs::create_symlink(ImageDir() + "/p1.png", ImageDir() + "/link.png");
  // 24 characters, more than the 21-byte buffer used further down can hold with its closing zero.
  Write(ImageDir() + "/a_name_of_many_chars.png");
  Write(ImageDir() + "/z.two.dots.png");
  {
    S_ButtonImageSelDlg d;
    d.show();
    // Nine numbered pictures and "z.two.dots.png", over both pages and without the "NO IMAGE"
    // entry. At nine to a page that makes two pages.
    EXPECT_EQ(d.imageCount(), 10);
    EXPECT_EQ(Items(d), (std::vector<std::string>{"NO IMAGE", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png",
                                                  "p6.png", "p7.png", "p8.png", "p9.png"}));
    EXPECT_EQ(PageLine(d), "1 / 2");
    Click(d, "S_ButtonImageSel_PageDn_button");
    EXPECT_EQ(Items(d), (std::vector<std::string>{"NO IMAGE", "z.two.dots.png"}));
    EXPECT_EQ(PageLine(d), "2 / 2");
    Click(d, "S_ButtonImageSel_PageDn_button");
    EXPECT_EQ(d.page(), 1) << "paging never wraps";
    Touch(d, "z.two.dots.png");
    Click(d, "S_ButtonImageSel_Yes_button");
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(Chosen(d), "z.two.dots.png");
    unsigned char kept[21];
    // Filled with a non-zero byte so that the comparison holds only if the dialog writes the
    // closing zero itself.
    std::memset(kept, 0x55, sizeof kept);
    d.getImgFilename(kept);
    EXPECT_STREQ(reinterpret_cast<char*>(kept), "z.two.dots.png");
  }
  {
    S_ButtonImageSelDlg d;
    d.show();
    Touch(d, "NO IMAGE");
    Click(d, "S_ButtonImageSel_Yes_button");
    // Result 1 with an empty name means "clear the picture"; result 0 means cancelled. A caller
    // has to look at the result before the name.
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(Chosen(d), "") << "NO IMAGE clears the picture";
  }
}

// DELETE removes the touched file alone, whatever characters its name
// holds, after the question, and says what it did.
TEST_F(ImageSelPickerTest, DeleteRemovesTheChosenFileAndNothingElse) {
  // The names are picked to catch a delete that treats them as a pattern or as words: "a*.png"
  // would also match "a.png" and "a b.png", and "a b.png" split at the space would hit "b.png".
  for (const char* n : {"a.png", "a b.png", "a*.png", "b.png", "x;y.png", "c.png", "d.png", "e.png", "f.png", "g.png"})
    Write(ImageDir() + "/" + n);
  Write(ImageDir() + "/keep.txt");
  S_ButtonImageSelDlg d;
  d.show();
  Lines();
  Click(d, "S_ButtonImageSel_Del_button");
  EXPECT_EQ(Shown("errbox"), std::vector<std::string>{"errbox -195 NOTHING SELECTED"});
  Touch(d, "a*.png");
  bridge_.QueueAnswer("no");
  Click(d, "S_ButtonImageSel_Del_button");
  EXPECT_TRUE(fs::exists(ImageDir() + "/a*.png")) << "refused";
  Touch(d, "a*.png");
  bridge_.QueueAnswer("yes");
  Click(d, "S_ButtonImageSel_Del_button");
  EXPECT_EQ(Folder(ImageDir()), (std::vector<std::string>{"a b.png", "a.png", "b.png", "c.png", "d.png", "e.png",
                                                          "f.png", "g.png", "keep.txt", "x;y.png"}));
  Touch(d, "a b.png");
  bridge_.QueueAnswer("yes");
  Click(d, "S_ButtonImageSel_Del_button");
  // Holds the boxes of both deletions, as nothing has read the lines since the first error box;
  // the last one belongs to "a b.png".
  const std::vector<std::string> boxes = Shown("box");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "box DELETE: a b.png / DELETED");
  EXPECT_TRUE(fs::exists(ImageDir() + "/a.png"));
  EXPECT_TRUE(fs::exists(ImageDir() + "/b.png"));
  EXPECT_FALSE(fs::exists(ImageDir() + "/a b.png"));
  EXPECT_EQ(d.imageCount(), 8);

  // The only picture of the last page: the page before is shown.
  Write(ImageDir() + "/zz.png");
  // Eight pictures are left, so these two make ten and "zzz.png" stands alone on page 2. Deleting
  // it leaves nine, which fit on one page.
  Write(ImageDir() + "/zzz.png");
  S_ButtonImageSelDlg e;
  e.show();
  ASSERT_EQ(e.imageCount(), 10);
  Click(e, "S_ButtonImageSel_PageDn_button");
  Touch(e, "zzz.png");
  bridge_.QueueAnswer("yes");
  Click(e, "S_ButtonImageSel_Del_button");
  EXPECT_EQ(e.page(), 0);
  EXPECT_EQ(PageLine(e), "1 / 1");
}

TEST_F(ImageSelPickerTest, DeleteAllEmptiesTheFolderOnYesOnly) {
  Write(ImageDir() + "/a.png");
  Write(ImageDir() + "/notes.txt");
  S_ButtonImageSelDlg d;
  d.show();
  bridge_.QueueAnswer("no");
  Click(d, "S_ButtonImageSel_DelAll_button");
  EXPECT_EQ(Folder(ImageDir()).size(), 2u);
  Lines();
  bridge_.QueueAnswer("yes");
  Click(d, "S_ButtonImageSel_DelAll_button");
  EXPECT_TRUE(Folder(ImageDir()).empty());
  EXPECT_EQ(Items(d), std::vector<std::string>{"NO IMAGE"});
  // The count includes "notes.txt": DELETE ALL clears the folder of files that the picker never
  // lists.
  EXPECT_EQ(Shown("box"), std::vector<std::string>{"box DELETE ALL: 2 FILES DELETED"});
}

TEST_F(ImageSelPickerTest, FindShowsThePageOfTheFirstMatch) {
  // The leading zero makes name order equal number order, so "img18.png" is the eighteenth
  // picture, the last of page index 1.
  for (int i = 1; i <= 18; ++i) Write(ImageDir() + "/img" + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
  Write(ImageDir() + "/readme.txt");
  S_ButtonImageSelDlg d;
  d.show();
  bridge_.QueueAnswer("img18");
  Click(d, "S_ButtonImageSel_FindImg_button");
  EXPECT_EQ(d.page(), 1);
  auto* view = Child<QListWidget>(&d, "S_ButtonImageSel_iconView");
  ASSERT_NE(view->currentItem(), nullptr);
  EXPECT_EQ(view->currentItem()->text().toStdString(), "img18.png") << "the ninth picture of page 2";
  Lines();
  bridge_.QueueAnswer("nothing");
  Click(d, "S_ButtonImageSel_FindImg_button");
  EXPECT_EQ(Shown("errbox"), std::vector<std::string>{"errbox -202 FILE NOT FOUND"});
  bridge_.QueueAnswer("readme");  // not a picture: nothing changes, nothing said
  Click(d, "S_ButtonImageSel_FindImg_button");
  EXPECT_TRUE(Shown("errbox").empty());
  EXPECT_EQ(d.page(), 1);
}

TEST_F(ImageSelPickerTest, CopyFromTheMediumTheStoresPicturesLast) {
  const std::string medium = root_.file("sdcard") + "/image";
  Write(medium + "/logo.png", "medium");
  Write(medium + "/menu.JPG", "menu");
  Write(medium + "/readme.txt", "text");
  // The same name as in the medium's own folder but with other contents, which shows whose copy
  // ended up in the image folder.
  Write(medium + "/" + StoreFolder() + "/logo.png", "store");
  Write(ImageDir() + "/old.png", "old");
  S_ButtonImageSelDlg d;
  d.show();
  Lines();
  // Answers are taken in the order queued: first the medium, then the question.
  bridge_.QueueAnswer("SD");
  bridge_.QueueAnswer("yes");
  Click(d, "S_ButtonImageSel_Copy_button");
  EXPECT_EQ(Folder(ImageDir()), (std::vector<std::string>{"logo.png", "menu.JPG", "old.png"}));
  EXPECT_EQ(ReadText(ImageDir() + "/logo.png"), "store");
  EXPECT_EQ(d.imageCount(), 3);
  EXPECT_EQ(Items(d).size(), 4u);
  // Taken in one go with the empty tag, because asking for the question first would use up the
  // result line too.
  const std::vector<std::string> asked = Shown("");
  bool question = false, result = false;
  for (const std::string& l : asked) {
    question |= l.find("COPY THE IMAGES FROM SD CARD") != std::string::npos;
    // Three copies are counted: "logo.png" and "menu.JPG" from the medium and the store's
    // "logo.png" over the first. The folder also holds three pictures, but there the third is
    // "old.png".
    result |= l == "box COPY: 3 IMAGES COPIED";
  }
  EXPECT_TRUE(question);
  EXPECT_TRUE(result);

  // Backed up into the store's folder of the medium.
  fs::remove_all(medium);
  bridge_.QueueAnswer("SD");
  bridge_.QueueAnswer("yes");
  Click(d, "S_ButtonImageSel_BackupImg_button");
  EXPECT_EQ(Folder(medium + "/" + StoreFolder()), (std::vector<std::string>{"logo.png", "menu.JPG", "old.png"}));
  EXPECT_EQ(Shown("box"), std::vector<std::string>{"box BACKUP IMAGE: 3 IMAGES BACKED UP"});
}

TEST_F(ImageSelPickerTest, AMissingMediumIsReportedAndNothingChanges) {
  Write(ImageDir() + "/a.png");
  S_ButtonImageSelDlg d;
  d.show();
  Lines();
  struct Case {
    const char* button;
    const char* medium;
    const char* error;
  } cases[] = {{"S_ButtonImageSel_Copy_button", "SD", "errbox -196 INVALID SD CARD"},
               {"S_ButtonImageSel_Copy_button", "USB", "errbox -208 INVALID USB"},
               {"S_ButtonImageSel_BackupImg_button", "SD", "errbox -196 INVALID SD CARD"}};
  for (const Case& c : cases) {
    bridge_.QueueAnswer(c.medium);
    bridge_.QueueAnswer("yes");
    Click(d, c.button);
    EXPECT_EQ(Shown("errbox"), std::vector<std::string>{c.error}) << c.button << " " << c.medium;
  }
  // Closing the medium popup ends it with nothing asked.
  bridge_.QueueAnswer("cancel");
  Click(d, "S_ButtonImageSel_Copy_button");
  EXPECT_TRUE(Shown("ask").empty());
  EXPECT_EQ(Folder(ImageDir()), std::vector<std::string>{"a.png"});
  // The failed backup must not have created the medium's folder, or a later run would find a
  // medium there.
  EXPECT_FALSE(fs::exists(root_.file("sdcard")));
  EXPECT_EQ(ubMacroStop, 1);
}

}  // namespace
