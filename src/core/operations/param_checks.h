#pragma once

// The value checks of the parameter pages, made on a model from its field table, for callers
// without pages (the command-line tool before it sends a project's parameters).

class TBaseDevice;
struct TParamField;

// The first field, in project-file order, whose model value its page would not take as it is
// (a spin value outside its range, a combo value that is none of its items), or null.
const TParamField* FirstParamOutsideRange(const TBaseDevice& device);
// Returns when every ranged or listed parameter holds a value its page takes; otherwise shows
// the attribute, its value and the allowed values (MonTime="700" is outside 6..600) and ends
// the action.
void CheckParamFields(const TBaseDevice& device);
