// A function key's name read from its record: the programmed name, the
// fallback when the record cannot be read, and the two output forms.
#include <cstring>
#include <functional>
#include <string>

#include "store/func_key_name.h"
#include "store_fixture.h"

namespace {

// Codes count from 1 but records and default names from 0, so code 5 is record 4.
constexpr int kCode = 5;

// Programs the name of kCode: n bytes of `name`, the rest NUL.
void Program(const char* name, size_t n) {
  func_key k{};
  std::memcpy(k.acName, name, n);
  ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(kCode - 1), 1, &k), 0);
}

class FuncKeyNameTest : public StoreTest {
 protected:
  FuncKeyNameTest() { readyImage_ = true; }
};

TEST_F(FuncKeyNameTest, NameOrFallbackForEachRecordState) {
  const std::string def = axFuncKeyConstName[kCode - 1];
  ASSERT_FALSE(def.empty());
  struct Case {
    const char* what;
    int code;
    std::function<void()> damage;
    std::string blank, deflt;  // expected with each fallback
  } cases[] = {
      {"readable record", kCode, [] { Program("TILL  ", 6); }, "TILL  ", "TILL  "},
      {"full name without terminator", kCode, [] { Program("ABCDEFGHIJKLMNOP", 16); },
       "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
      {"record past the records in use", kCode, [] { paxFileTab[F_FUNCKEY].used = kCode - 1; },
       "", def},
      {"short read (record larger than a key)", kCode,
       [] { paxFileTab[F_FUNCKEY].size = sizeof(func_key) + 8; }, "", def},
      {"code 0", 0, [] {}, "", ""},
      {"code beyond the table", kFuncKeyCount + 1, [] {}, "", ""},
  };
  // The cases change the file's size or used count, so the entry is copied here and put back after
  // each pass. The programmed name is not undone: it stays in the record, and a later case that
  // wrongly returned it would fail.
  const file_entry saved = paxFileTab[F_FUNCKEY];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    EXPECT_EQ(ReadFuncKeyName(c.code), c.blank);
    EXPECT_EQ(ReadFuncKeyName(c.code, NameFallback::kDefaultKey), c.deflt);

    char out[kFuncNameLen + 1];
    // The filler makes sure that the terminator at out[kFuncNameLen] was written by the call and
    // was not there by chance.
    std::memset(out, 'x', sizeof out);
    ReadFuncKeyName16(c.code, out, NameFallback::kDefaultKey);
    EXPECT_EQ(out[kFuncNameLen], '\0');
    EXPECT_EQ(std::string(out), c.deflt);
    // The buffer still holds the result of the call before, so an empty name passes only if the
    // call writes a NUL at its start.
    ReadFuncKeyName16(c.code, out);
    EXPECT_EQ(std::string(out), c.blank);
    paxFileTab[F_FUNCKEY] = saved;
  }
}

TEST_F(FuncKeyNameTest, TrimmedFormCutsTrailingBlanksOnly) {
  Program(" TILL 2   ", 10);
  EXPECT_EQ(ReadFuncKeyName(kCode, NameFallback::kBlank, NameForm::kTrimmed), " TILL 2");
  // Sixteen blanks fill the whole field, so trimming has to stop at the start of the name.
  Program("                ", 16);
  EXPECT_EQ(ReadFuncKeyName(kCode, NameFallback::kBlank, NameForm::kTrimmed), "");
}

}  // namespace
