// A laid-out terminal with the recording screen for the time editors: the
// editor is shown (not run), its buttons clicked and keys pressed as an
// operator does, its entries answered from the bridge's queue.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "program/items/item_dlg_fixture.h"
#include "store/context.h"

class TimeEdTest : public ItemDlgTest {
 protected:
  void TearDown() override {
    remote_global* ctx = GetECRpxgp();
    ctx->uwPgmDepth = 0;
    ctx->auwPgmPath[1] = 0;
    ItemDlgTest::TearDown();
  }
  void Answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) rec_.QueueAnswer(a);
  }
  // The entries asked and the boxes shown since the last call, as
  // "num TITLE -> ANSWER" and "errbox CODE TEXT".
  std::vector<std::string> Asked() { return rec_.TakeLines(); }
  std::string Bytes(int file, int record, int from, int count) {
    const std::vector<uint8_t> r = Record(file, record);
    return Hex(r.data() + from, size_t(count));
  }
  void Store(int file, int record, int at, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> r = Record(file, record);
    int i = at;
    for (uint8_t b : bytes) r[size_t(i++)] = b;
    ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, r.data(), r.size()), 0);
  }
  // Puts program code `code` on top of the program-code stack.
  static void OnCode(uint16_t code) {
    remote_global* ctx = GetECRpxgp();
    ctx->uwPgmDepth = 1;
    ctx->auwPgmPath[1] = code;
  }
};
