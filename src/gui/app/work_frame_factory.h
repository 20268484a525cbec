#pragma once

#include <QString>
#include <memory>

class IWorkFrameHost;
class QWidget;
class TBaseDeviceWorkFrame;
struct TDeviceTypeInfo;

// The editor of a device type text (a row of the device-type table), constructed and initialised
// (its model created, its host given: the window it asks about the link and tells its title; null
// for an editor without a window); nullptr for a text that names no type. A type without an editor of its own
// gets the base frame working on that type's model, with the installer tags shown on the
// information page.
std::unique_ptr<TBaseDeviceWorkFrame> CreateWorkFrame(const QString& typeText, IWorkFrameHost* host,
                                                      QWidget* parent);
// Whether the type (a row of the device-type table) has an editor of its own.
bool HasOwnEditor(const TDeviceTypeInfo& type);

// The base frame working on a type's model, whatever editor the type has: it shows and reads back
// the installer tags and runs the type's Upload. The stand-in for types without an editor; tests
// use it to try the shell independently of the editors.
std::unique_ptr<TBaseDeviceWorkFrame> CreateBaseWorkFrame(const QString& typeText, IWorkFrameHost* host,
                                                          QWidget* parent);
