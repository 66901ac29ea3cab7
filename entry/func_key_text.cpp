/*
 * Turns a function key's stored name into a QString as Latin-1, applying toUniString only when a
 * caption is wanted.
 */
#include "entry/func_key_text.h"

#include <string>

#include "entry/text_conv.h"
#include "store/func_key.h"
#include "store/func_key_name.h"

QString FuncKeyText(int code, KeyTextForm form) {
  const std::string name = ReadFuncKeyName(code);
  const QString text = QString::fromLatin1(name.data(), qsizetype(name.size()));
  return form == KeyTextForm::kCaption ? toUniString(text) : text;
}
