// A function key's programmed name for the widgets.
#pragma once
#include <QString>

enum class KeyTextForm {
  kCaption,  // engine text for a caption (toUniString: "&" doubled, widened characters)
  kPlain,    // the stored bytes as Latin-1
};

// The name of function code `code` (1..800), blank when its record cannot
// be read or the code is out of range.
QString FuncKeyText(int code, KeyTextForm form = KeyTextForm::kCaption);
