#include "store/pre_poll.h"

#include <cstring>
#include <mutex>

#include "platform/pwfail.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// Kind by kind: the totals files of levels 1..5, then the collected file.
constexpr uint16_t kKindFiles[kRepKinds][kKindLevels] = {
    {109, 152, 188, 221, 254, 287},  // 0 groups
    {110, 153, 189, 222, 255, 288},  // 1 financial
    {111, 154, 190, 223, 256, 289},  // 2 time periods
    {112, 155, 191, 224, 257, 290},  // 3 employees
    {113, 156, 192, 225, 258, 291},  // 4 time keeping
    {114, 157, 193, 226, 259, 292},  // 5 PLUs
    {0, 158, 0, 0, 0, 293},          // 6 daily, level 2 only
    {115, 159, 194, 227, 260, 294},  // 7 groups by time
    {116, 160, 195, 228, 261, 295},  // 8-13 destinations 1..6
    {117, 161, 196, 229, 262, 296},
    {118, 162, 197, 230, 263, 297},
    {119, 163, 198, 231, 264, 298},
    {120, 164, 199, 232, 265, 299},
    {121, 165, 200, 233, 266, 300},
    {122, 166, 201, 234, 267, 301},  // 14-17 destinations 7..10
    {123, 167, 202, 235, 268, 302},
    {124, 168, 203, 236, 269, 303},
    {125, 169, 204, 237, 270, 304},
    {126, 170, 205, 238, 271, 305},  // 18-21 tracking files 1..4 by time
    {127, 171, 206, 239, 272, 306},
    {128, 172, 207, 240, 273, 307},
    {129, 173, 208, 241, 274, 308},
    {130, 0, 0, 0, 0, 309},          // 22 inventory
    {131, 174, 0, 0, 0, 310},        // 23 product mix
    {132, 175, 0, 0, 0, 311},        // 24 labour
    {133, 0, 0, 0, 0, 312},          // 25-28 shifts 1..4
    {134, 0, 0, 0, 0, 313},
    {135, 0, 0, 0, 0, 314},
    {136, 0, 0, 0, 0, 315},
    {97, 0, 0, 0, 0, 316},           // 29 PLU stock
    {137, 0, 0, 0, 0, 318},          // 30 custom report
    {138, 0, 0, 0, 0, 319},          // 31 station
    {317, 0, 0, 0, 0, 320},          // 32 product mix projection
    {0, 0, 0, 0, 0, 0},              // 33 grand totals: no file
    {140, 177, 210, 243, 276, 323},  // 34 mix and match
    {56, 0, 0, 0, 0, 322},           // 35 not-found PLUs
    {139, 176, 209, 242, 275, 321},  // 36 groups by employee
};

struct FnumTable {
  uint16_t v[kKindLevels][kRepKindSlots];
};
constexpr FnumTable MakeFnum() {
  FnumTable t{};
  for (int k = 0; k < kRepKinds; ++k)
    for (int l = 0; l < kKindLevels; ++l) t.v[l][k] = kKindFiles[k][l];
  return t;
}
constexpr FnumTable kFnum = MakeFnum();

// The record is shared by the PC link's task and the timer task.
std::mutex& PrePollLock() {
  static std::mutex mu;
  return mu;
}

pre_poll* Record() { return pxData ? reinterpret_cast<pre_poll*>(pxData + sysvar::kPrePoll) : nullptr; }

}  // namespace

const uint16_t (&uwFnum)[kKindLevels][kRepKindSlots] = kFnum.v;

const uint8_t uwRnumGet[kRepKinds] = {
    17, 1,  2,  13, 51, 3,  24, 25,                  // 0-7
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35,          // 8-17 destinations
    36, 37, 38, 39,                                  // 18-21 tracking files
    53, 47, 22, 52, 52, 52, 52, 54, 65, 49, 48,      // 22-32
    0,                                               // 33 grand totals: never reset
    11, 12, 16,                                      // 34-36
};

const uint8_t aubKindZcntSlot[kRepKinds] = {
    0,  1,  2,  3,  46, 4,  22, 5,                   // 0-7
    6,  7,  8,  9,  10, 11, 12, 13, 14, 15,          // 8-17
    16, 17, 18, 19,                                  // 18-21
    20, 21, 29, 25, 26, 27, 28, 50, 23, 49, 24,      // 22-32
    kNoZcnt,                                         // 33
    57, 56, 55,                                      // 34-36
};

const con_st_bit axKindConSt[kRepKinds] = {
    {0, 0x80}, {0, 0x40}, {0, 0x20}, {0, 0x08}, {0, 0x04}, {0, 0x02}, {0, 0x01}, {1, 0x80},  // 0-7
    {4, 0x02}, {4, 0x04}, {4, 0x08}, {4, 0x20}, {4, 0x40}, {4, 0x80},                        // 8-13
    {5, 0x02}, {5, 0x04}, {5, 0x08}, {5, 0x20},                                              // 14-17
    {1, 0x08}, {1, 0x04}, {1, 0x02}, {1, 0x01},                                              // 18-21
    {2, 0x80}, {2, 0x40}, {2, 0x20}, {2, 0x10}, {2, 0x08}, {2, 0x04}, {2, 0x02}, {2, 0x01},  // 22-29
    {0, 0},    {0, 0},                                                                       // 30-31 none
    {3, 0x80}, {3, 0x40}, {3, 0x20}, {3, 0x10}, {3, 0x08},                                   // 32-36
};

pre_poll GetPrePoll() {
  std::lock_guard lock(PrePollLock());
  pre_poll copy{};
  if (const pre_poll* rec = Record()) std::memcpy(&copy, rec, sizeof copy);
  return copy;
}

void UpdatePrePoll(const std::function<void(pre_poll&)>& change) {
  std::lock_guard lock(PrePollLock());
  pre_poll* rec = Record();
  if (rec == nullptr) return;
  pre_poll work{};
  std::memcpy(&work, rec, sizeof work);
  change(work);
  // A killed process leaves the old record or the new one, never a mix.
  PowerFailGuard guard;
  guard.write(rec, &work, sizeof work);
}

void ClearPrePoll() {
  UpdatePrePoll([](pre_poll& p) { p = pre_poll{}; });
}

void PrePollAtStart() {
  UpdatePrePoll([](pre_poll& p) { p.ubState = PP_NONE; });
}
