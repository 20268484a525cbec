#pragma once

#include <QString>

// The user manual "VEVuzura.pdf": in the program folder (a build tree, a copied folder) or,
// for an installed program in <prefix>/bin, in <prefix>/share/doc/vuzura. The first that exists;
// the program-folder path when neither does, so a message names where it belongs.
QString HelpFilePath();
