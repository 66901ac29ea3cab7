// The financial report's companion: the consolidated grand totals of a
// network or pre-poll run. The bodies themselves (financial, drawer totals,
// drawers 1 to 3, shift) are declared with the others in report_bodies.h.
#pragma once

// Clears the consolidated grand totals and adds those of every register
// that took part (collected for this report, or in the pre-poll) through
// GrandCol; a register that does not answer is passed over. 0, or the first
// other error.
int CalIrcGrand(int file);
