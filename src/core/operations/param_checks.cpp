/*
 * Checks each non-text parameter of a model against the ranges and item lists of its field table,
 * returning the first it would not take; CheckParamFields shows that one and ends the action.
 */
#include "param_checks.h"

#include "devices/base_device.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"

const TParamField* FirstParamOutsideRange(const TBaseDevice& device) {
    for (const TParamField& f : device.ParamFields())
        if (f.Type != TParamType::Text && !f.Allows(f.GetInt(device)))
            return &f;
    return nullptr;
}

void CheckParamFields(const TBaseDevice& device) {
    if (const TParamField* f = FirstParamOutsideRange(device))
        ShowErrorAndAbort(
            GetMsg(Msg::ParamOutOfRange)
                .arg(QString::fromLatin1(f->Attr), ParamValueText(device, *f), f->AllowedText()));
}
