#pragma once

// What the user has typed but not yet moved off: a cell's in-place editor still open holds text
// that neither the grid's table nor the project has. Everything that reads the project or the
// device first makes it part of them, as leaving the cell would.

// Commits and closes the in-place editor open in every item view of every window, as leaving the
// cell does; ends the current action (EAbort) when a rule refused what was typed (its box has
// been shown). The action wrapper runs it before every user action.
void CommitPendingEdits();
