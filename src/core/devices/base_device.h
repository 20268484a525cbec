#pragma once

#include "param_fields.h"

#include <QByteArray>
#include <QString>
#include <utility>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

// The in-memory model of one device: identity read from the device, installer tags,
// parameters and lists. Models know nothing of the bus; editors and operations copy replies
// into them and build commands from them. One model per device type; used from the
// user-interface thread only.
//
// Project files: LoadFromFile and SaveToFile throw EVuzuraError with the text the user is
// shown. Loading is all-or-nothing: the file is read into a copy of the model, which replaces
// the model only when everything was read, so a failed load leaves the model exactly as it
// was. Saving is atomic: a failed save leaves the previous file intact.
class TBaseDevice {
public:
    virtual ~TBaseDevice() = default;

    // Sets the defaults of a new project; does not touch the lists.
    virtual void Init();

    // Replaces the fields and lists kept in project files; fields not kept there (identity,
    // voltages, card state) keep their values. DeviceFile becomes fileName.
    // Throws EVuzuraError: "Invalid file" for a document without Root/FileInfo/Device or
    // with another device type; "Invalid file", the file name and the detail for anything
    // else (missing or unreadable file, malformed XML, a missing list element, a value that
    // is not a number, an incomplete or out-of-range IP table).
    void LoadFromFile(const QString& fileName);
    // The same on the bytes of a file already read; fileName names it in messages and
    // becomes DeviceFile.
    virtual void LoadFromBytes(const QByteArray& bytes, const QString& fileName) = 0;
    // Writes the project file (UTF-16LE with byte-order mark, indented), replacing any file
    // there atomically; then DeviceFile becomes fileName. Throws EVuzuraError on failure.
    void SaveToFile(const QString& fileName);
    // The bytes SaveToFile writes.
    QByteArray SaveToBytes() const;

    // The device type text of the editor ("QV-KLA"), the constant written as DeviceType
    // into the file ("KLA") and the project file extension (".kla"), from the type's row of the
    // device-type table.
    QString DeviceTypeText() const;
    QString FileDeviceType() const;
    QString FileExtension() const;

    // The type's parameter block in project-file attribute order; empty for a type without one.
    virtual const TParamFields& ParamFields() const;

    // After this model was read from a device: takes from the project what the device never
    // stores, so that reading a device back loses nothing that lives in the project alone. The
    // project is a model of the same type; most types keep everything on the device.
    virtual void KeepProjectOnlyParts(const TBaseDevice& project) { (void)project; }

    const QString& SoftVersion() const { return FSoftVersion; }
    void SetSoftVersion(const QString& value) { FSoftVersion = value; }
    const QString& ProjectName() const { return FProjectName; }
    void SetProjectName(const QString& value) { FProjectName = value; }
    const QString& Model() const { return FModel; }
    void SetModel(const QString& value) { FModel = value; }
    const QString& Serial() const { return FSerial; }
    void SetSerial(const QString& value) { FSerial = value; }
    const QString& HDVersion() const { return FHDVersion; }
    void SetHDVersion(const QString& value) { FHDVersion = value; }
    const QString& DeviceName() const { return FDeviceName; }
    void SetDeviceName(const QString& value) { FDeviceName = value; }
    const QString& DeviceFile() const { return FDeviceFile; }
    void SetDeviceFile(const QString& value) { FDeviceFile = value; }
    // Spare type text; the models leave it alone (the type is fixed by the class).
    const QString& DeviceType() const { return FDeviceType; }
    void SetDeviceType(const QString& value) { FDeviceType = value; }
    // Volts; -1.0 until read from the device.
    double StandbyVoltage() const { return FStandbyVoltage; }
    void SetStandbyVoltage(double value) { FStandbyVoltage = value; }
    double WorkVoltage() const { return FWorkVoltage; }
    void SetWorkVoltage(double value) { FWorkVoltage = value; }
    const QString& RegionNo() const { return FRegionNo; }
    void SetRegionNo(const QString& value) { FRegionNo = value; }
    const QString& LocationNo() const { return FLocationNo; }
    void SetLocationNo(const QString& value) { FLocationNo = value; }

protected:
    TBaseDevice() = default;
    TBaseDevice(const TBaseDevice&) = default;
    TBaseDevice& operator=(const TBaseDevice&) = default;
    TBaseDevice(TBaseDevice&&) = default;
    TBaseDevice& operator=(TBaseDevice&&) = default;

    // The type's parameter attributes and list elements of <Device>: read into this model
    // (throwing EProjectFileContent for what cannot be read), and written in file order.
    virtual void ReadDevice(const pugi::xml_node& device) = 0;
    virtual void WriteDevice(pugi::xml_node device) const = 0;

    // Reads bytes into self through a copy of it and moves the copy in only when the whole
    // file was read. Every concrete model's LoadFromBytes is this.
    template <class T>
    static void LoadStaged(T& self, const QByteArray& bytes, const QString& fileName) {
        T staged(self);
        static_cast<TBaseDevice&>(staged).ReadDocument(bytes, fileName);
        self = std::move(staged);
    }

    QString FSoftVersion;
    QString FProjectName;
    QString FModel;
    QString FSerial;
    QString FHDVersion;
    QString FDeviceName;
    QString FDeviceFile;
    QString FDeviceType;
    double FStandbyVoltage = -1.0;
    double FWorkVoltage = -1.0;
    QString FRegionNo;
    QString FLocationNo;

private:
    // The skeleton shared by every type: Root, FileInfo, Device and its DeviceType, the two
    // tags, then ReadDevice.
    void ReadDocument(const QByteArray& bytes, const QString& fileName);
    void BuildDocument(pugi::xml_document& doc) const;
};
