// How one program-mode editor opens another on a record it links to: the
// PLU editor, the picker and the quick registration open the item table,
// stock, recipe and key screen editors through these, whichever folder
// holds them. Each runs the editor modally over `parent` and returns when it
// is closed. Record numbers are 0-based.
#pragma once
#include <cstdint>

class QWidget;

namespace links {

// The group editor on group `group` (0-based).
void RunGroupEditor(QWidget* parent, int group);
// The PLU status group editor on status group `group` (0-based).
void RunStatusGroupEditor(QWidget* parent, int group);
// The product mix items (mode 70) or the promotion tables (mode 87) on
// table `table` (0-based).
void RunMixMatchEditor(QWidget* parent, int mode, int table);
// The recipe table editor on recipe `recipe` (0-based), first page.
void RunRecipeEditor(QWidget* parent, int recipe);
// The touch-key screen designer on SCREEN `screen` (0 is the MAIN screen):
// the opener the screen installed, else the "not available" box.
void RunKeyDesigner(QWidget* parent, int screen);
using KeyDesignerOpener = void (*)(QWidget* parent, int screen);
// Installed at start-up by the layer that holds the designer; null removes it.
void SetKeyDesignerOpener(KeyDesignerOpener opener);

}  // namespace links
