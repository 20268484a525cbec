#pragma once

#include "list_items.h"
#include "util/errors.h"

#include <QString>
#include <pugixml.hpp>
#include <vector>

// Attribute values of project files. Everything in a project file is an attribute: integers
// in decimal, Booleans as "true"/"false", texts as they are. A reader that meets a value it
// cannot take throws EProjectFileContent saying what is wrong and where; the model's loader
// turns that into the "Invalid file" message naming the file.
class EProjectFileContent : public EVuzuraError {
public:
    using EVuzuraError::EVuzuraError;
};

namespace ProjectFile {

// A missing text attribute reads as an empty text.
QString ReadStr(const pugi::xml_node& node, const char* name);
// Throw EProjectFileContent for a missing attribute or one that is not a 32-bit decimal
// integer (respectively not "true"/"false").
int ReadInt(const pugi::xml_node& node, const char* name);
bool ReadBool(const pugi::xml_node& node, const char* name);
// The child element of that name; throws EProjectFileContent when there is none.
pugi::xml_node RequireChild(const pugi::xml_node& parent, const char* name);

void WriteStr(pugi::xml_node node, const char* name, const QString& value);
void WriteInt(pugi::xml_node node, const char* name, int value);
void WriteBool(pugi::xml_node node, const char* name, bool value);
// Up to 15 significant digits, "-1" for -1.0.
void WriteFloat(pugi::xml_node node, const char* name, double value);

// Calls f(child) for every child element of parent, in document order, whatever its name.
template <class F>
void ForEachElement(const pugi::xml_node& parent, F&& f) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            f(child);
}

// The floor-mapping list element <FDMaps> of <Device>: one <FDMap> per entry with FDAddr,
// EFDAddr1 and EFDAddr2 (an empty extension address is an empty attribute). Reading requires
// the element and takes every child element, whatever its name.
std::vector<TFDMapItem> ReadFDMaps(const pugi::xml_node& device);
void WriteFDMaps(pugi::xml_node device, const std::vector<TFDMapItem>& maps);

// "<FDMap> 3 in <FDMaps>": where a node is, for messages.
QString NodeLabel(const pugi::xml_node& node);

} // namespace ProjectFile
