#pragma once

// Pictures of the Vexa call panels, drawn to scale: every button is the same rectangle, a block
// of 8 map positions is two columns of four rows, and a one-column panel is half as wide. The
// buttons are numbered from the bottom row upwards, left then right, as the station counts them.

#include "operations/vexa_name_list_operations.h"

#include <QPixmap>

// One panel type by itself (an empty picture for "---").
QPixmap VexaPanelPicture(const TVexaPanelType& type);
// All chosen panels side by side, the main panel at the left, with button index (1..N) filled
// green; 0 marks none.
QPixmap VexaButtonsPicture(const TVexaPanelChoice& choice, int selected);
// The copy of a picture for a grid row: height scaled to this, the width in proportion.
inline constexpr int kVexaGridPictureHeight = 50;
QPixmap VexaGridPicture(const QPixmap& picture);
