/*
 * Reads PLUs by their position in the index, finds page starts by walking backwards, and loads the
 * arrow icons.
 */
#include "system/plu_pages.h"

#include <QFile>
#include <QPixmap>
#include <cstring>

#include "platform/data_root.h"
#include "store/record_files.h"

int ReadIndexPlu(int position, price_plu_main* plu) {
  const int record = Inx2Rec(position);
  if (record < 0) return record;
  std::memset(plu, 0, sizeof *plu);
  const int rc = GetFileRec(F_PLU, uint16_t(record), 1, plu, sizeof *plu);
  if (rc < 0) return rc;
  return (plu->ubFlags & kPluInactive) ? 0 : 1;
}

int FindPlu(const uint8_t code[kPluCodeLen], price_plu_main* plu) {
  int position = 0;
  std::memset(plu, 0, sizeof *plu);
  const int rc = SrhPLU(plu, code, &position);
  // Positive results of the search are folded into 0.
  return rc < 0 ? rc : 0;
}

int CountBackPlus(int position, int n, const std::function<bool(const price_plu_main&)>& counts) {
  int counted = 0;
  // The starting position itself is not examined. From 5 with n 2 and position 3 unlistable, 4 and
  // 2 are counted and 2 is returned.
  while (position > 0 && counted < n) {
    --position;
    price_plu_main plu;
    const int rc = ReadIndexPlu(position, &plu);
    if (rc < 0) return rc;
    if (rc == 1 && (!counts || counts(plu))) ++counted;
  }
  return position;
}

QIcon ArrowIcon(const char* file) {
  for (const std::string& dir : {ProgramDir() + "/image/", ImageDir() + "/"}) {
    const QString path = QString::fromStdString(dir) + QString::fromLatin1(file);
    if (QFile::exists(path)) return QIcon(QPixmap(path));
  }
  return {};
}
