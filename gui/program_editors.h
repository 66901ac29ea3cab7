// Hands the program-mode editors to the lists and dialogs of the entry
// layer that open them.
#pragma once

void InstallProgramEditors();
