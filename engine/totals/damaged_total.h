// A stored counter that holds no packed number stops every posting into it
// with BAD VALUE. The first time a posting meets one, the console and the
// journal say which file, record and counter it is and how a manager
// clears it: the Z of the report that resets that file, or the memory
// clear of all totals. Each damaged field is explained once a run, so the
// journal is not filled on every refused sale.
#pragma once
#include <string>
#include <vector>

struct remote_global;

// Where a field lies: the record file, the record and the byte in it.
struct field_place {
  int file = 0;
  int record = 0;
  int offset = 0;
};

// The record file of the context's totals copies, or of the memory, whose
// records hold `at`; false when none does.
bool FindFieldPlace(remote_global* ctx, const void* at, field_place* place);

// The journal lines (40 characters at most) that explain a damaged field.
std::vector<std::string> DamagedFieldLines(const field_place& place);

// Explains the field that the last failed packed calculation of this
// thread met (BcdBadField), unless it lies in no record file or was
// explained before: the lines on the console and the journal. 1 when it
// was explained now, 0 otherwise.
int ExplainDamagedField(remote_global* ctx);
