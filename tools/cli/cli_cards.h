#pragma once

#include "operations/op_common.h"

#include <QStringList>
#include <optional>

// `vuzura-cli cards ...` on a linked door station, over the card editor's device routines.
struct TCardsRequest {
    QStringList Args;                // after "cards": the subcommand and its operands
    std::optional<QString> MCardAdd; // master --add
    std::optional<QString> MCardDel; // master --del
};

// Throws EVuzuraError with the usage text for a malformed request (checked before the bus).
void CheckCardsRequest(const TCardsRequest& request);
// Runs the request; the device was detected and is a door station. Messages go through the
// message UI; false when the action ended with an error.
bool RunCardsRequest(const TCardsRequest& request, TBus& bus, IProgress& progress);
