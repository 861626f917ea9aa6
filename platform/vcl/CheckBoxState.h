#pragma once
// The three states of a check box, shared by the check box, the check list
// box and the look that draws them.

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
