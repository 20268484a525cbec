#pragma once

#include "util/errors.h"

#include <QStringList>

// `vuzura-cli export FILE LIST OUT.csv` and `vuzura-cli import FILE LIST IN.csv`: a list of a
// project file (or the card list of an access-card file, LIST "cards") out to CSV, and a CSV in
// as the whole list, all or nothing. An import asks before it replaces the list; the project file
// is rewritten atomically and only after every row passed. Nothing goes over the bus.

// A malformed command: the message names what is wrong (for a wrong LIST, the type's lists).
class TListUsageError : public EVuzuraError {
public:
    using EVuzuraError::EVuzuraError;
};

// args: the command and its operands ("export", FILE, LIST, CSV). The exit code; messages go
// through the message UI.
int RunListExport(const QStringList& args);
int RunListImport(const QStringList& args);
